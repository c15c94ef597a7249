#pragma once
// The game backend's one endpoint: a form post whose "action" field names what the game wants.
//
// - "PushSave", "PushProgress": store the record sent as "save" / "progress" with its "hash",
//   after checking that the hash is the hash of those bytes and that the bytes are that record,
//   and answer with the hash of what is stored now. A save replaces the stored one; progress is
//   merged into the stored progress level by level (the higher stars and best score of each), so
//   no push ever takes a level or a star away: when the stored copy held more than the push, the
//   answer's hash is not the pushed one, and the device fetches the merged copy.
// - "GetSave", "GetProgress": the stored bytes, unchanged; "GetSaveHash", "GetProgressHash": the
//   stored hash text, unchanged.
// - "GetFriendsProgress": the stored progress of the listed "friendsids[]" as a friends document.
//
// Each answers 401 when "tokenstring" is not the token of "userid" (unknown users included), 204
// when there is nothing stored, 400 for a request that does not say what it must, and 500 when the
// database fails. Records are kept per user and "gamebundle".
#include <string>

#include "server/form.h"
#include "server/http_message.h"
#include "server/storage.h"

namespace bg::server {

struct BackendSettings {
  FormLimits form;
  size_t maxFriends = 1000;
  // The game sends "GetFriendsProgress" without credentials, so by default anyone may read the
  // progress (levels, scores, stars) of any listed id. With this set such requests are refused:
  // only a request that also carries "userid" and "tokenstring" is answered, and only with the
  // progress of that user's friends.
  bool privateFriends = false;
};

class Backend {
 public:
  explicit Backend(Storage& storage, BackendSettings settings = {});

  // Safe to call from several threads at once.
  HttpAnswer Answer(const HttpRequest& request) const;

 private:
  struct Caller {
    std::string bundle;
    std::string userId;
  };

  HttpAnswer Dispatch(const Form& form) const;
  // The bundle and the user a request speaks for, or the answer that refuses it.
  std::optional<HttpAnswer> Identify(const Form& form, Caller& caller) const;
  HttpAnswer Push(const Form& form, RecordKind kind) const;
  HttpAnswer Get(const Form& form, RecordKind kind) const;
  HttpAnswer GetHash(const Form& form, RecordKind kind) const;
  HttpAnswer GetFriendsProgress(const Form& form) const;

  Storage& storage_;
  BackendSettings settings_;
};

}  // namespace bg::server
