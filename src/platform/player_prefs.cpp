/*
 * Forwards the calls to one process-wide store, which Use replaces and Store creates in memory
 * when there is none. Values do not move over when the store is replaced.
 */
#include "platform/player_prefs.h"

#include <utility>

namespace bg {
namespace {
// Built at the first call, so it is ready even for code that runs during static initialisation.
std::shared_ptr<PreferencesStore>& Current() {
  static std::shared_ptr<PreferencesStore> store;
  return store;
}
}  // namespace

namespace PlayerPrefs {
// Save first if the old store has pending changes: they are lost when its last owner lets go.
void Use(std::shared_ptr<PreferencesStore> store) { Current() = std::move(store); }

// The reference is to the shared slot, so a later Use changes what it shows; copy the pointer to
// keep a store.
const std::shared_ptr<PreferencesStore>& Store() {
  auto& s = Current();
  if (!s) s = PreferencesStore::InMemory();
  return s;
}

int GetInt(const std::string& key, int defaultValue) { return Store()->GetInt(key, defaultValue); }
void SetInt(const std::string& key, int value) { Store()->SetInt(key, value); }
float GetFloat(const std::string& key, float defaultValue) { return Store()->GetFloat(key, defaultValue); }
void SetFloat(const std::string& key, float value) { Store()->SetFloat(key, value); }
std::string GetString(const std::string& key, const std::string& defaultValue) {
  return Store()->GetString(key, defaultValue);
}
void SetString(const std::string& key, const std::string& value) { Store()->SetString(key, value); }
bool TrySetInt(const std::string& key, int value) { return Store()->TrySetInt(key, value); }
bool TrySetString(const std::string& key, const std::string& value) { return Store()->TrySetString(key, value); }
bool HasKey(const std::string& key) { return Store()->HasKey(key); }
void DeleteKey(const std::string& key) { Store()->DeleteKey(key); }
void DeleteAll() { Store()->DeleteAll(); }
bool Save() { return Store()->Save(); }
}  // namespace PlayerPrefs

}  // namespace bg
