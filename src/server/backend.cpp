/*
 * Turns one form post into one answer and keeps no state between requests beyond what the storage
 * holds. Answer parses the body and turns the handlers' exceptions into a 500, and Dispatch picks
 * the handler by the "action" value. The handlers for one player's record have Identify check the
 * caller before they touch it; the friends query also has a way in without credentials. Pushed
 * bytes must match their hash and decode as the claimed record before they are stored. Refusals
 * are ordinary HttpAnswer values that each step passes back.
 */
#include "server/backend.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/hash.h"
#include "platform/nrbf/records.h"
#include "server/friends_document.h"
#include "server/ids.h"
#include "server/record_ranges.h"
#include "server/server_log.h"
#include "server/tokens.h"

namespace bg::server {
namespace {

HttpAnswer Plain(int status, std::string text) {
  return HttpAnswer{status, "text/plain; charset=utf-8", std::move(text), {}};
}

// The newline is added here, so callers pass the bare reason.
HttpAnswer BadRequest(std::string why) { return Plain(400, std::move(why) + "\n"); }
HttpAnswer Unauthorized() { return Plain(401, "unauthorized\n"); }
HttpAnswer NoContent() { return HttpAnswer{204, "", "", {}}; }

const char* RecordField(RecordKind kind) { return kind == RecordKind::Save ? "save" : "progress"; }
const char* RecordClass(RecordKind kind) { return kind == RecordKind::Save ? "UserSave" : "UserProgress"; }

// A view, not a copy: the string must outlive the span and stay unchanged while it is used.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Why the bytes cannot be stored: they do not read back, with the record format's safe reader,
// as the record they claim to be, or its values are out of range. Nothing when they can.
std::optional<std::string> RecordProblem(RecordKind kind, const std::string& bytes) {
  const std::string notRecord = std::string("the bytes are not a ") + RecordClass(kind);
  if (kind == RecordKind::Save) {
    const auto save = nrbf::ReadUserSave(Bytes(bytes));
    // An empty result from OutOfRange passes through as "no problem"; bytes that do not decode get
    // the fixed text instead.
    return save ? OutOfRange(*save) : notRecord;
  }
  const auto progress = nrbf::ReadUserProgress(Bytes(bytes));
  return progress ? OutOfRange(*progress) : notRecord;
}

// The pushed progress with every level and star of the stored one kept. When the push holds all
// of it already, the pushed bytes are stored as they came, so that the device's hash stays the
// backend's.
StoredRecord MergedProgress(const std::optional<StoredRecord>& stored, const StoredRecord& pushed) {
  if (!stored) return pushed;
  auto before = nrbf::ReadUserProgress(Bytes(stored->bytes));
  auto now = nrbf::ReadUserProgress(Bytes(pushed.bytes));
  if (!before || !now) return pushed;  // only readable records are ever stored
  const GameBackend::UserProgress merged = GameBackend::MergeProgress(*before, *now);
  // Tested before the stored copy, so when both hold the same levels the pushed bytes win and the
  // device gets its own hash back.
  if (GameBackend::SameLevels(merged, *now)) return pushed;
  // The push added nothing: the stored bytes and hash stay as they are, and devices that hold that
  // copy still match it.
  if (GameBackend::SameLevels(merged, *before)) return *stored;
  // Reached when each side has something the other lacks, say three stars on level 1 stored and
  // three on level 2 pushed. The merged record is new bytes, so neither old hash fits and one is
  // computed from them.
  const std::vector<uint8_t> bytes = nrbf::Write(merged);
  return StoredRecord{std::string(bytes.begin(), bytes.end()), Md5Base64(bytes)};
}

}  // namespace

// The storage is held by reference and must outlive the backend; the settings are copied.
Backend::Backend(Storage& storage, BackendSettings settings) : storage_(storage), settings_(settings) {}

HttpAnswer Backend::Answer(const HttpRequest& request) const {
  if (request.method != "POST") {
    HttpAnswer answer = Plain(405, "the backend takes form posts\n");
    // HTTP requires a 405 answer to list the accepted methods in an Allow header.
    answer.headers.emplace_back("Allow", "POST");
    return answer;
  }
  const ParsedForm parsed = ParseForm(request.contentType, request.body, settings_.form);
  if (parsed.status == FormStatus::UnsupportedType) return Plain(415, parsed.error + "\n");
  if (parsed.status != FormStatus::Ok) return BadRequest(parsed.error);
  try {
    return Dispatch(parsed.form);
  } catch (const StorageError& e) {
    ServerLogRepeated("storage failed", std::string("storage failed: ") + e.what());
  } catch (const std::exception& e) {
    ServerLogRepeated("request failed", std::string("request failed: ") + e.what());
  }
  // Both catch blocks end up here: the cause goes to the log, and the client learns only that the
  // server failed.
  return Plain(500, "server error\n");
}

// Action names are matched exactly, case included. A new action needs its line here, or it is
// answered 400.
HttpAnswer Backend::Dispatch(const Form& form) const {
  const FormField* action = form.Single("action");
  if (!action) return BadRequest("one \"action\" field is required");
  const std::string& a = action->value;
  if (a == "PushSave") return Push(form, RecordKind::Save);
  if (a == "PushProgress") return Push(form, RecordKind::Progress);
  if (a == "GetSave") return Get(form, RecordKind::Save);
  if (a == "GetProgress") return Get(form, RecordKind::Progress);
  if (a == "GetSaveHash") return GetHash(form, RecordKind::Save);
  if (a == "GetProgressHash") return GetHash(form, RecordKind::Progress);
  if (a == "GetFriendsProgress") return GetFriendsProgress(form);
  return BadRequest("unknown action");
}

// An empty result means "go on", and only then is caller filled in; a value is the refusal to
// send. Missing or malformed fields give 400, credentials that do not fit give 401.
std::optional<HttpAnswer> Backend::Identify(const Form& form, Caller& caller) const {
  const FormField* bundle = form.Single("gamebundle");
  const FormField* user = form.Single("userid");
  const FormField* token = form.Single("tokenstring");
  if (!bundle || !user || !token) {
    return BadRequest("one each of \"gamebundle\", \"userid\" and \"tokenstring\" is required");
  }
  if (!IsValidBundleId(bundle->value)) return BadRequest("bad gamebundle");
  if (!IsValidUserId(user->value)) return BadRequest("bad userid");
  // Checked before the lookup, so an empty or oversized token costs neither a query nor a token
  // check.
  if (token->value.empty() || token->value.size() > kMaxTokenBytes) return Unauthorized();
  const std::optional<TokenDigest> stored = storage_.FindToken(user->value);
  if (!stored) {
    // An unknown user gets the same 401 as a wrong token, so the answer does not tell which ids
    // exist. This call stands where TokenMatches does for a known user.
    SpendTokenCheck(token->value);
    return Unauthorized();
  }
  if (!TokenMatches(*stored, token->value)) return Unauthorized();
  caller.bundle = bundle->value;
  caller.userId = user->value;
  return std::nullopt;
}

HttpAnswer Backend::Push(const Form& form, RecordKind kind) const {
  const FormField* hash = form.Single("hash");
  const FormField* bytes = form.Single(RecordField(kind));
  if (!hash || !bytes) {
    return BadRequest(std::string("one \"hash\" and one \"") + RecordField(kind) + "\" field are required");
  }
  Caller caller;
  if (auto refused = Identify(form, caller)) return *refused;
  // The comparison is on the Base64 text of the MD5, so a hex digest of the same bytes is refused.
  // It runs before the record is decoded, which keeps damaged uploads away from the reader.
  if (Md5Base64(Bytes(bytes->value)) != hash->value) return BadRequest("the hash is not the hash of the bytes");
  if (auto problem = RecordProblem(kind, bytes->value)) return BadRequest(*problem);
  StoredRecord pushed{bytes->value, hash->value};
  if (kind == RecordKind::Save) {
    storage_.PutRecord(caller.userId, caller.bundle, kind, pushed);
    return Plain(200, pushed.hash);
  }
  // A device left open must not take back what another device won since: progress only grows.
  const StoredRecord stored =
      storage_.UpdateRecord(caller.userId, caller.bundle, kind,
                            [&](const std::optional<StoredRecord>& before) { return MergedProgress(before, pushed); });
  // The hash comes from what UpdateRecord returned, since the merge may have stored something
  // other than the push.
  return Plain(200, stored.hash);
}

HttpAnswer Backend::Get(const Form& form, RecordKind kind) const {
  Caller caller;
  if (auto refused = Identify(form, caller)) return *refused;
  std::optional<StoredRecord> record = storage_.GetRecord(caller.userId, caller.bundle, kind);
  if (!record) return NoContent();
  // The record is not const so that its bytes can be moved into the answer instead of copied.
  return HttpAnswer{200, "application/octet-stream", std::move(record->bytes), {}};
}

HttpAnswer Backend::GetHash(const Form& form, RecordKind kind) const {
  Caller caller;
  if (auto refused = Identify(form, caller)) return *refused;
  std::optional<std::string> hash = storage_.GetRecordHash(caller.userId, caller.bundle, kind);
  if (!hash) return NoContent();
  return Plain(200, std::move(*hash));
}

HttpAnswer Backend::GetFriendsProgress(const Form& form) const {
  const std::vector<const FormField*> listed = form.All("friendsids[]");
  // Counted before repeats are dropped: with the default limit of 1000, one id listed 1001 times
  // is refused.
  if (listed.size() > settings_.maxFriends) return BadRequest("too many friendsids[]");

  // A request that names its user is answered for that user's friends only.
  std::optional<std::unordered_set<std::string>> allowed;
  // From here on, an unset "allowed" means no filter, while a set one lets through only the ids it
  // holds.
  std::string bundle;
  // Either field alone leads here, so a request with half its credentials is refused by Identify
  // and not treated as anonymous.
  if (form.Has("userid") || form.Has("tokenstring")) {
    Caller caller;
    if (auto refused = Identify(form, caller)) return *refused;
    const std::vector<std::string> friends = storage_.FriendsOf(caller.userId);
    allowed.emplace(friends.begin(), friends.end());
    // Players may list themselves along with their friends.
    allowed->insert(caller.userId);
    bundle = caller.bundle;
  } else {
    const FormField* bundleField = form.Single("gamebundle");
    if (!bundleField) return BadRequest("one \"gamebundle\" field is required");
    if (!IsValidBundleId(bundleField->value)) return BadRequest("bad gamebundle");
    if (settings_.privateFriends) return Unauthorized();
    bundle = bundleField->value;
  }

  // The game stops reading the document at a repeated id, so each friend appears once, in the
  // order first listed. Ids that cannot be an account are passed over.
  std::vector<std::string> ids;
  std::unordered_set<std::string> seen;
  for (const FormField* f : listed) {
    if (!IsValidUserId(f->value) || (allowed && !allowed->count(f->value))) continue;
    // insert reports true only for the first sighting, so a, b, a becomes a, b.
    if (seen.insert(f->value).second) ids.push_back(f->value);
  }
  if (ids.empty()) return NoContent();

  const std::vector<UserRecord> records = storage_.GetRecords(ids, bundle, RecordKind::Progress);
  // Keys and values are views into records, which must stay unchanged while the map is in use.
  std::unordered_map<std::string_view, std::string_view> found;
  for (const UserRecord& r : records) found.emplace(r.userId, r.bytes);
  std::vector<FriendEntry> entries;
  // Walking ids and not records keeps the request's order whatever order the rows come in; ids
  // with no stored progress drop out.
  for (const std::string& id : ids) {
    if (auto it = found.find(id); it != found.end()) entries.push_back(FriendEntry{id, it->second});
  }
  if (entries.empty()) return NoContent();
  return HttpAnswer{200, "text/xml; charset=utf-8", FriendsDocument(entries), {}};
}

}  // namespace bg::server
