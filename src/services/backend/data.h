#pragma once
// The game backend's client: form posts to one address that push and fetch the player's save and
// level progress (as serialised records with their hashes) and fetch the friends' progress. Each
// request is a routine on the one `Data` object; its outcome comes back through a callback with a
// LoadingError, and what it fetched stays in the object's result fields. Which copy wins is not
// decided here (see GameDataManager).
//
// Outcomes that call back: an answer of 200 (none), 204 (noUserExist, or noFriendsExist for the
// friends), 401 (unauthorized), 500 (serverError), and a host that cannot be resolved
// (cannotResolveHost). Every other outcome ends the request without a callback and stores nothing:
// other statuses (redirects and 404 included), records that cannot be read, lost or refused
// connections, answers over their size limit, and requests that get no answer within the time-out
// (a setting, 30 s by default) — the last ones are reported like any other lost connection, so
// `timeout` is never reported.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "platform/http_client.h"
#include "platform/nrbf/records.h"

namespace bg::GameBackend {

// The credentials sent with every request; never stored or written to a log.
struct AccessKey {
  AccessKey(std::string userId, std::string token, std::string bundleId)
      : facebookUserId(std::move(userId)),
        facebookUserTokenString(std::move(token)),
        gameBundleId(std::move(bundleId)) {}
  std::string facebookUserId;
  std::string facebookUserTokenString;
  std::string gameBundleId;
};

enum class LoadingError : int {
  none = 0,
  timeout = 1,
  noUserExist = 2,
  cannotResolveHost = 3,
  unauthorized = 4,
  serverError = 5,
  noFriendsExist = 6,
};
const char* ToString(LoadingError error);

using LoadingCallback = std::function<void(LoadingError)>;

namespace Serializer {
std::vector<uint8_t> SerializeData(const UserSave& save);
std::vector<uint8_t> SerializeData(const UserProgress& progress);
// Reads whichever record the bytes hold, from the first byte.
nrbf::Result<nrbf::AnyRecord> BytesToObject(std::span<const uint8_t> bytes);
}  // namespace Serializer

// A record from outside with its values brought into the ranges the game keeps (counts and scores
// from 0, stars 0 to 3, level numbers from 1), as the game's own store is read; each value changed
// is named in a warning, with `whose` record it was.
UserSave Clamped(const UserSave& save, const std::string& whose);
UserProgress Clamped(const UserProgress& progress, const std::string& whose);

// Reads a friends document (root "Document", one child per friend with "userid" and the Base64
// record in "data") into `into`, in document order. Stops at the first thing it cannot use (bad
// XML, another root, a missing attribute, bad Base64, bytes that are not a progress record, an id
// given twice); what was read before stays. Each friend's progress is clamped as above. Returns how far it got: an
// empty text when it read the whole document, else why it stopped. A download runs it on the network thread, beside the
// frames: it must log nothing and touch nothing but its arguments.
std::string ReadFriendsDocument(std::string_view text, std::map<std::string, UserProgress>& into);

class Data : public Component {
 public:
  // The one instance: the scene's, or a new object "GameBackend" made for it.
  static Data* Instance();

  // The backend's address and the time-out of one request, from the settings when it wakes.
  std::string url;
  double timeoutSeconds = 30;

  UserSave userSave;
  UserProgress userProgress;
  std::string userSaveHash;
  std::string userProgressHash;
  std::map<std::string, UserProgress> friendsProgress;
  // The hash the backend answered the last push of each kind with: that of the copy it holds now,
  // which for progress may be more than was sent (it keeps the best of every level).
  std::string userSavePushHash;
  std::string userProgressPushHash;

  // Longest answer taken: a record or a hash, and a friends document. 12 MiB holds the most
  // friends the backend answers for at once (1000) with all 120 levels won (about 8 MB), and
  // room for more levels.
  static constexpr size_t kMaxRecordAnswer = 1 << 20;
  static constexpr size_t kMaxFriendsAnswer = 12 << 20;

  // Each starts its routine and returns at once. Without a key nothing is sent and nothing calls
  // back. An upload's `noAnswer` is called instead of the callback when the request ends without
  // one (no answer in time, a lost connection, an answer that means nothing), so that the caller
  // can try again: the backend may or may not have stored what was sent.
  void UploadSave(UserSave save, std::optional<AccessKey> key, LoadingCallback callback,
                  std::function<void()> noAnswer = nullptr);
  void UploadProgress(UserProgress progress, std::optional<AccessKey> key, LoadingCallback callback,
                      std::function<void()> noAnswer = nullptr);
  void DownloadSave(std::optional<AccessKey> key, LoadingCallback callback);
  void DownloadSaveHash(std::optional<AccessKey> key, LoadingCallback callback);
  void DownloadProgress(std::optional<AccessKey> key, LoadingCallback callback);
  void DownloadProgressHash(std::optional<AccessKey> key, LoadingCallback callback);
  void DownloadFriendsProgress(std::optional<AccessKey> key, std::vector<std::string> friendIds,
                               LoadingCallback callback);

  // The same requests as routines not yet started, for a caller that starts them itself.
  Routine StartUploadSave(UserSave save, std::optional<AccessKey> key, LoadingCallback callback,
                          std::function<void()> noAnswer = nullptr);
  Routine StartUploadProgress(UserProgress progress, std::optional<AccessKey> key, LoadingCallback callback,
                              std::function<void()> noAnswer = nullptr);
  Routine StartDownloadSave(std::optional<AccessKey> key, LoadingCallback callback);
  Routine StartDownloadSaveHash(std::optional<AccessKey> key, LoadingCallback callback);
  Routine StartDownloadProgress(std::optional<AccessKey> key, LoadingCallback callback);
  Routine StartDownloadProgressHash(std::optional<AccessKey> key, LoadingCallback callback);
  Routine StartDownloadFriendsProgress(std::optional<AccessKey> key, std::vector<std::string> friendIds,
                                       LoadingCallback callback);

  // Hash texts: Base64 of the MD5 of the record's bytes, 24 characters.
  static std::string GetSaveHash(const UserSave& save);
  static std::string GetProgressHash(const UserProgress& progress);
  static std::string GetSerializedObjectHash(std::span<const uint8_t> bytes);
  // Whether a text is a hash text at all: the Base64 of 16 bytes, 24 characters with its padding.
  static bool IsHashText(std::string_view text);

  void Awake() override;
  void OnDestroy() override;

 private:
  // One request: what it sends and what its answers do. A 200 answer goes to `onOk`, which says
  // whether it was taken (and the callback follows) or the request ends without one.
  struct Job {
    std::vector<HttpFormField> form;
    bool multipart = false;
    size_t maxAnswer = kMaxRecordAnswer;
    LoadingError onNoContent = LoadingError::noUserExist;
    // Reading the answer beside the frames, for `onOk` to take over (see HttpRequest::decode).
    std::function<std::any(const HttpResponse&)> decode;
    std::function<void()> atStart;
    std::function<bool(const HttpResponse&)> onOk;
    LoadingCallback callback;
    std::function<void()> noAnswer;
  };
  Routine Run(Job job);
  // The callback value of an answer, or nothing when the request ends without a callback.
  static std::optional<LoadingError> Outcome(const HttpResponse& answer, Job& job);
  Routine Push(const char* action, const char* part, std::vector<uint8_t> bytes, const AccessKey& key,
               LoadingCallback callback, std::function<void()> noAnswer, std::string Data::*answerHash);
  Routine Fetch(const char* action, const AccessKey& key, std::function<bool(const HttpResponse&)> onOk,
                LoadingCallback callback, std::function<void()> atStart = nullptr);

  static Ref<Data> instance_;
};

}  // namespace bg::GameBackend
