/*
 * Sends each push and fetch of the online save as a form post and turns the answer into at most
 * one call back. The Upload and Download methods start a routine made by their Start counterpart,
 * which fills a Job, by way of Push, Fetch or by hand, and passes it to Run. Run posts it, waits,
 * and lets Outcome judge the answer; the job's onOk stores the result in the Data object before
 * the callback runs, so the callback can read it there. Requests of one kind share a result field
 * and overwrite each other's.
 */
#include "services/backend/data.h"

#include <algorithm>
#include <cstdint>

#include <memory>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/hash.h"
#include "platform/http_client.h"
#include "platform/xml.h"
#include "services/backend/backend_settings.h"

namespace bg::GameBackend {

const char* ToString(LoadingError error) {
  switch (error) {
    case LoadingError::none: return "none";
    case LoadingError::timeout: return "timeout";
    case LoadingError::noUserExist: return "noUserExist";
    case LoadingError::cannotResolveHost: return "cannotResolveHost";
    case LoadingError::unauthorized: return "unauthorized";
    case LoadingError::serverError: return "serverError";
    case LoadingError::noFriendsExist: return "noFriendsExist";
  }
  return "none";
}

namespace Serializer {
// Uploads and the hash methods both start from these bytes, so a change in how a record is written
// changes its hash even when its values are the same.
std::vector<uint8_t> SerializeData(const UserSave& save) { return nrbf::Write(save); }
std::vector<uint8_t> SerializeData(const UserProgress& progress) { return nrbf::Write(progress); }
nrbf::Result<nrbf::AnyRecord> BytesToObject(std::span<const uint8_t> bytes) { return nrbf::ReadAnyRecord(bytes); }
}  // namespace Serializer

namespace {

// Warns as well as clamps, giving both numbers: 7 stars with bounds 0 and 3 come back as 3. A
// value in range passes in silence.
int32_t Kept(int32_t value, int32_t lowest, int32_t highest, const std::string& what) {
  const int32_t kept = std::clamp(value, lowest, highest);
  if (kept != value)
    Debug::LogWarning("online save: " + what + " holds " + std::to_string(value) +
                      ", outside what the game keeps; read as " + std::to_string(kept));
  return kept;
}

}  // namespace

UserSave Clamped(const UserSave& save, const std::string& whose) {
  // Starts from a copy, so a field that kUserSaveFields does not list keeps its value unchecked.
  UserSave kept = save;
  for (const IntField& f : kUserSaveFields)
    kept.*f.field = Kept(save.*f.field, 0, INT32_MAX, whose + " " + std::string(f.name));
  return kept;
}

UserProgress Clamped(const UserProgress& progress, const std::string& whose) {
  // Rebuilt level by level only when something is out of range, so that a record in range keeps
  // its bytes (and its hash).
  bool inRange = progress.lastOpenLevel >= 1;
  for (const LevelData& l : progress.levels)
    inRange = inRange && l.number >= 1 && l.score >= 0 && l.stars >= 0 && l.stars <= 3;
  if (inRange) return progress;
  UserProgress kept;
  int n = 0;
  for (const LevelData& l : progress.levels) {
    // Warnings name a level by its place in the list, from 1, because its own number may be the
    // value that is out of range.
    const std::string what = whose + " level " + std::to_string(++n);
    kept.levels.Add(LevelData{Kept(l.number, 1, INT32_MAX, what + " number"),
                              Kept(l.score, 0, INT32_MAX, what + " score"), Kept(l.stars, 0, 3, what + " stars")});
  }
  kept.lastOpenLevel = Kept(progress.lastOpenLevel, 1, INT32_MAX, whose + " lastOpenLevel");
  return kept;
}

std::string ReadFriendsDocument(std::string_view text, std::map<std::string, UserProgress>& into) {
  XmlDocument doc = ParseXml(text);
  if (!doc) return "not XML: " + doc.error;
  pugi::xml_node root = doc.root();
  if (std::string_view(root.name()) != "Document") return "the root is not \"Document\"";
  int index = 0;
  for (pugi::xml_node friendNode : root.children()) {
    ++index;
    const std::string at = "friend " + std::to_string(index) + ": ";
    pugi::xml_attribute id = friendNode.attribute("userid");
    pugi::xml_attribute data = friendNode.attribute("data");
    if (!id || !data) return at + "no \"userid\" or no \"data\"";
    auto bytes = Base64Decode(data.value());
    if (!bytes) return at + "\"data\" is not Base64";
    auto progress = nrbf::ReadUserProgress(*bytes);
    if (!progress) return at + progress.error;
    // Asked before emplace, which would keep the first entry and drop the second without a sign.
    if (into.count(id.value())) return at + "the id is given twice";
    into.emplace(id.value(), Clamped(*progress, std::string("friend ") + id.value() + "'s progress"));
  }
  return "";
}

Ref<Data> Data::instance_;

Data* Data::Instance() {
  // The stored reference can still point to an instance whose object is already marked destroyed;
  // that one is passed over and the scene is searched again. Callers get null when a search is
  // needed and there is no current world.
  if (Data* d = instance_.get(); d && !d->gameObject()->destroyed()) return d;
  World* w = World::Current();
  if (!w) return nullptr;
  Data* found = w->FindObjectOfType<Data>(true);
  if (!found) found = NewGameObject("GameBackend")->AddComponent<Data>();
  instance_ = found;
  return found;
}

void Data::Awake() {
  url = BackendSettings::Url();
  timeoutSeconds = BackendSettings::TimeoutSeconds();
}

void Data::OnDestroy() {
  // Another instance may already be registered when this one goes, so it clears the reference only
  // if it is its own.
  if (instance_.get() == this) instance_.reset();
}

std::string Data::GetSerializedObjectHash(std::span<const uint8_t> bytes) { return Md5Base64(bytes); }

bool Data::IsHashText(std::string_view text) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The length is tested first because substr(22) throws on a text shorter than 22 characters.
  if (text.size() != 24 || text.substr(22) != "==") return false;
  for (char c : text.substr(0, 22))
    if (kAlphabet.find(c) == std::string_view::npos) return false;
  // The last character before the padding carries 2 bits of the 16th byte and 4 bits of nothing.
  return std::string_view("AQgw").find(text[21]) != std::string_view::npos;
}
std::string Data::GetSaveHash(const UserSave& save) { return GetSerializedObjectHash(Serializer::SerializeData(save)); }
std::string Data::GetProgressHash(const UserProgress& progress) {
  return GetSerializedObjectHash(Serializer::SerializeData(progress));
}

namespace {

std::vector<HttpFormField> Credentials(const char* action, const AccessKey& key) {
  return {HttpFormField::Text("action", action), HttpFormField::Text("gamebundle", key.gameBundleId),
          HttpFormField::Text("userid", key.facebookUserId),
          HttpFormField::Text("tokenstring", key.facebookUserTokenString)};
}

}  // namespace

// The job is taken by value so that it lives in the coroutine's frame: the Start method that built
// it has returned by the time the answer comes. At most one of callback and noAnswer runs, and
// neither if the Data object is gone by then.
Routine Data::Run(Job job) {
  // A coroutine of its own for every request, with everything it needs in one argument: no
  // routine awaits another here.
  Ref<Data> self(this);
  // Runs before the post goes out, so a save or progress download that fails leaves an empty
  // record, not the one of an earlier download.
  if (job.atStart) job.atStart();
  // Said once per address: a missing or refused one would otherwise make every request vanish
  // without a word.
  static std::string reported = "\n";
  // The starting value of reported differs from the empty address, so a missing address is
  // reported too. Only the last address reported is remembered: going from one bad address to
  // another and back warns three times.
  if (const std::string why = url.empty() ? "no backend address is set" : CheckHttpUrl(url);
      !why.empty() && reported != url) {
    reported = url;
    Debug::LogWarning("online save: " + why + "; nothing is sent");
  }
  HttpRequest request;
  request.method = HttpRequest::Method::Post;
  request.url = url;
  request.fields = std::move(job.form);
  request.multipart = job.multipart;
  request.maxResponseBytes = job.maxAnswer;
  request.timeoutSeconds = timeoutSeconds;
  request.decode = std::move(job.decode);
  HttpCall call = HttpClient::Instance().Start(std::move(request));
  co_await WaitUntil(call.Finished());
  // The object may be destroyed during the wait; its fields and the caller's callbacks are then
  // left alone.
  if (!self) co_return;

  const HttpResponse& answer = call.response();
  const std::optional<LoadingError> result = Outcome(answer, job);
  if (!result) {
    if (answer.failure == HttpFailure::TooLarge)
      Debug::LogWarning("online save: " + answer.errorText + "; it is dropped");
    // Only uploads set noAnswer; a download that ends this way tells its caller nothing.
    if (job.noAnswer) job.noAnswer();
    co_return;
  }
  if (job.callback) job.callback(*result);
}

std::optional<LoadingError> Data::Outcome(const HttpResponse& answer, Job& job) {
  if (answer.failure != HttpFailure::None) {
    if (answer.failure == HttpFailure::CannotResolveHost) return LoadingError::cannotResolveHost;
    return std::nullopt;
  }
  switch (answer.status) {
    case 200:
      // onOk both stores and judges: false means the answer could not be used, and the 200 then
      // ends without a callback, like a lost connection.
      if (job.onOk && !job.onOk(answer)) return std::nullopt;
      return LoadingError::none;
    case 204: return job.onNoContent;
    case 401: return LoadingError::unauthorized;
    case 500: return LoadingError::serverError;
    default: return std::nullopt;
  }
}

// The key is read only while the job is being built, so a reference is enough: this is a plain
// function, not a coroutine. answerHash picks the field that takes the hash from the answer, one
// for saves and one for progress.
Routine Data::Push(const char* action, const char* part, std::vector<uint8_t> bytes, const AccessKey& key,
                   LoadingCallback callback, std::function<void()> noAnswer, std::string Data::*answerHash) {
  Job job;
  job.form = Credentials(action, key);
  // The hash describes exactly the bytes that go with it.
  const std::string hash = GetSerializedObjectHash(bytes);
  job.form.push_back(HttpFormField::Text("hash", hash));
  // The answer names the hash of the copy the backend holds now; an older backend answers nothing,
  // having stored what it was sent. Anything else is a broken answer.
  Ref<Data> self(this);
  job.onOk = [self, hash, answerHash](const HttpResponse& answer) {
    const std::string_view text = answer.text();
    // An empty answer records the hash just sent, and a 24-character hash text is recorded in its
    // place; an error page that arrives with status 200 is refused, which leads to noAnswer.
    if (!self || (!text.empty() && !IsHashText(text))) return false;
    self.get()->*answerHash = text.empty() ? hash : std::string(text);
    return true;
  };
  job.form.push_back(HttpFormField::File(part, std::string(bytes.begin(), bytes.end()), std::string(part) + ".dat",
                                         "application/octet-stream"));
  job.multipart = true;
  job.callback = std::move(callback);
  job.noAnswer = std::move(noAnswer);
  return Run(std::move(job));
}

Routine Data::Fetch(const char* action, const AccessKey& key, std::function<bool(const HttpResponse&)> onOk,
                    LoadingCallback callback, std::function<void()> atStart) {
  Job job;
  job.form = Credentials(action, key);
  job.onOk = std::move(onOk);
  job.callback = std::move(callback);
  job.atStart = std::move(atStart);
  return Run(std::move(job));
}

Routine Data::StartUploadSave(UserSave save, std::optional<AccessKey> key, LoadingCallback callback,
                              std::function<void()> noAnswer) {
  if (!key) return {};
  return Push("PushSave", "save", Serializer::SerializeData(save), *key, std::move(callback), std::move(noAnswer),
              &Data::userSavePushHash);
}

Routine Data::StartUploadProgress(UserProgress progress, std::optional<AccessKey> key, LoadingCallback callback,
                                  std::function<void()> noAnswer) {
  if (!key) return {};
  return Push("PushProgress", "progress", Serializer::SerializeData(progress), *key, std::move(callback),
              std::move(noAnswer), &Data::userProgressPushHash);
}

Routine Data::StartDownloadSave(std::optional<AccessKey> key, LoadingCallback callback) {
  if (!key) return {};
  Ref<Data> self(this);
  return Fetch(
      "GetSave", *key,
      [self](const HttpResponse& answer) {
        auto record = nrbf::ReadUserSave(answer.body);
        if (!record || !self) return false;
        // As with the progress below, the record is stored as read, without Clamped.
        self->userSave = std::move(*record);
        return true;
      },
      std::move(callback),
      [self] {
        if (self) self->userSave = UserSave{};
      });
}

Routine Data::StartDownloadProgress(std::optional<AccessKey> key, LoadingCallback callback) {
  if (!key) return {};
  Ref<Data> self(this);
  return Fetch(
      "GetProgress", *key,
      [self](const HttpResponse& answer) {
        auto record = nrbf::ReadUserProgress(answer.body);
        if (!record || !self) return false;
        self->userProgress = std::move(*record);
        return true;
      },
      std::move(callback),
      [self] {
        if (self) self->userProgress = UserProgress{};
      });
}

Routine Data::StartDownloadSaveHash(std::optional<AccessKey> key, LoadingCallback callback) {
  if (!key) return {};
  Ref<Data> self(this);
  return Fetch(
      "GetSaveHash", *key,
      [self](const HttpResponse& answer) {
        // Unlike the record, the hash is not cleared at the start: after a failed download
        // userSaveHash still holds the earlier one, so only a callback with none says that it is
        // new.
        if (!self || !IsHashText(answer.text())) return false;
        self->userSaveHash = std::string(answer.text());
        return true;
      },
      std::move(callback));
}

Routine Data::StartDownloadProgressHash(std::optional<AccessKey> key, LoadingCallback callback) {
  if (!key) return {};
  Ref<Data> self(this);
  return Fetch(
      "GetProgressHash", *key,
      [self](const HttpResponse& answer) {
        if (!self || !IsHashText(answer.text())) return false;
        self->userProgressHash = std::string(answer.text());
        return true;
      },
      std::move(callback));
}

Routine Data::StartDownloadFriendsProgress(std::optional<AccessKey> key, std::vector<std::string> friendIds,
                                           LoadingCallback callback) {
  if (!key) return {};
  Job job;
  // The friends' progress is asked for without the player's credentials.
  job.form.push_back(HttpFormField::Text("action", "GetFriendsProgress"));
  job.form.push_back(HttpFormField::Text("gamebundle", key->gameBundleId));
  // One field of the same name per friend: two ids give two "friendsids[]" fields, an empty list
  // gives none.
  for (std::string& id : friendIds) job.form.push_back(HttpFormField::Text("friendsids[]", std::move(id)));
  job.maxAnswer = kMaxFriendsAnswer;
  job.onNoContent = LoadingError::noFriendsExist;
  // Thousands of friends are a document that takes longer to read than a frame lasts.
  using Friends = std::map<std::string, UserProgress>;
  // The result travels in a std::any, which needs a copyable value; the shared_ptr makes that copy
  // cheap and lets onOk move the map out although the answer is const.
  job.decode = [](const HttpResponse& answer) {
    auto friends = std::make_shared<Friends>();
    // A document that breaks off keeps the friends read before the break.
    if (answer.status == 200) ReadFriendsDocument(answer.text(), *friends);
    return std::any(friends);
  };
  Ref<Data> self(this);
  job.onOk = [self](const HttpResponse& answer) {
    const auto* friends = std::any_cast<std::shared_ptr<Friends>>(&answer.decoded);
    if (!self || !friends) return false;
    // Replaces the whole map, so friends missing from this answer do not linger from an earlier
    // one.
    self->friendsProgress = std::move(**friends);
    return true;
  };
  job.callback = std::move(callback);
  return Run(std::move(job));
}

void Data::UploadSave(UserSave save, std::optional<AccessKey> key, LoadingCallback callback,
                      std::function<void()> noAnswer) {
  // Each request is a coroutine of its own on this component, so several may be under way at once
  // and nothing here makes their answers come in the order of the calls.
  StartCoroutine(StartUploadSave(std::move(save), std::move(key), std::move(callback), std::move(noAnswer)));
}
void Data::UploadProgress(UserProgress progress, std::optional<AccessKey> key, LoadingCallback callback,
                          std::function<void()> noAnswer) {
  StartCoroutine(StartUploadProgress(std::move(progress), std::move(key), std::move(callback), std::move(noAnswer)));
}
void Data::DownloadSave(std::optional<AccessKey> key, LoadingCallback callback) {
  StartCoroutine(StartDownloadSave(std::move(key), std::move(callback)));
}
void Data::DownloadSaveHash(std::optional<AccessKey> key, LoadingCallback callback) {
  StartCoroutine(StartDownloadSaveHash(std::move(key), std::move(callback)));
}
void Data::DownloadProgress(std::optional<AccessKey> key, LoadingCallback callback) {
  StartCoroutine(StartDownloadProgress(std::move(key), std::move(callback)));
}
void Data::DownloadProgressHash(std::optional<AccessKey> key, LoadingCallback callback) {
  StartCoroutine(StartDownloadProgressHash(std::move(key), std::move(callback)));
}
void Data::DownloadFriendsProgress(std::optional<AccessKey> key, std::vector<std::string> friendIds,
                                   LoadingCallback callback) {
  // Unlike the save and progress downloads, this one leaves the earlier friendsProgress in place
  // until an answer is taken.
  StartCoroutine(StartDownloadFriendsProgress(std::move(key), std::move(friendIds), std::move(callback)));
}

}  // namespace bg::GameBackend
