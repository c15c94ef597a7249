#pragma once
// The preferences the game code talks to: PlayerPrefs::GetInt("OpenLevel") and friends, over
// whichever store the game has put in place (the player's file in the game, an in-memory store in
// tests). With none put in place an in-memory store is used, so nothing written reaches a disk.
//
// As with the store itself, nothing is saved until Save() is called.
#include <memory>
#include <string>

#include "platform/prefs_store.h"

namespace bg {

namespace PlayerPrefs {
void Use(std::shared_ptr<PreferencesStore> store);  // nullptr returns to a fresh in-memory store
const std::shared_ptr<PreferencesStore>& Store();

int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
void SetFloat(const std::string& key, float value);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetString(const std::string& key, const std::string& value);
// Guarded writes for callers that must know when a value was refused.
bool TrySetInt(const std::string& key, int value);
bool TrySetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
bool Save();
}  // namespace PlayerPrefs

}  // namespace bg
