#pragma once
// Where the map keeps the stars won per level. The map asks through IMapProgressManager, so a test
// or a tool can put a store of its own behind it; the game's is the preferences store.
#include <stdexcept>
#include <string>

namespace bg {

class IMapProgressManager {
 public:
  virtual ~IMapProgressManager() = default;
  // Stored stars of the level; 0 when it was never completed.
  virtual int LoadLevelStarsCount(int level) = 0;
  virtual void SaveLevelStarsCount(int level, int starsCount) = 0;
  virtual void ClearLevelProgress(int level) = 0;
};

// A store that would not take the stars.
class MapProgressError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The stars under "Level.{0:000}.StarsCount" in the preferences store.
class PreferencesMapProgressManager : public IMapProgressManager {
 public:
  static std::string GetLevelKey(int number);
  int LoadLevelStarsCount(int level) override;
  // Throws MapProgressError when the store refuses the value.
  void SaveLevelStarsCount(int level, int starsCount) override;
  void ClearLevelProgress(int level) override;
};

}  // namespace bg
