#pragma once
// Every key the game keeps in the preferences store, spelled once, with the functions that build
// the keys of a level, an account or a campaign and read the level back out of a level's key.
// Players' stored files hold these names: they never change.
#include <string>
#include <string_view>

namespace bg::PrefKeys {

// ---- the player
inline constexpr const char Lifes[] = "Lifes";
inline constexpr const char Gems[] = "Gems";
inline constexpr const char Lauched[] = "Lauched";  // the first-launch defaults are written
inline constexpr const char RestLifeTimer[] = "RestLifeTimer";
inline constexpr const char DateOfExit[] = "DateOfExit";
// The boost counts are kept under their BoostType's names ("ExtraMoves", "Bomb", ...).

// ---- settings and start-up
inline constexpr const char Music[] = "Music";
inline constexpr const char Sound[] = "Sound";
inline constexpr const char GameLaunch[] = "GameLaunch";
inline constexpr const char GameRated[] = "GameRated";  // the main menu's rate prompt accepted
inline constexpr const char Rated[] = "Rated";          // the rate window's button pressed
inline constexpr const char Accepted[] = "Accepted";    // the privacy policy
inline constexpr const char TestLanguage[] = "TestLanguage";

// ---- levels and the map
inline constexpr const char OpenLevel[] = "OpenLevel";
inline constexpr const char OpenLevelTest[] = "OpenLevelTest";
inline constexpr const char OpenedLevel[] = "OpenedLevel";
// "Level.007.StarsCount": the stars won on a level, its number zero-padded to three digits.
std::string LevelStars(int level);
// "Score7": the level's best score.
std::string BestScore(int level);
// The level a stars or best-score key is about; 0 for any other key.
int LevelOfStars(std::string_view key);
int LevelOfBestScore(std::string_view key);

// ---- the online save and its login
inline constexpr const char UserID[] = "UserID";
inline constexpr const char FacebookId[] = "FacebookId";
inline constexpr const char FacebookLogged[] = "Facebook_Logged";
inline constexpr const char LoginSession[] = "SocialLogin.Session";
inline constexpr const char IdentityFile[] = "SocialLogin.IdentityFile";
inline constexpr const char BackendUrl[] = "Backend.Url";
inline constexpr const char BackendTimeout[] = "Backend.TimeoutSeconds";
// The hashes of the save and the progress last exchanged for an account.
std::string UserSaveHash(std::string_view accountId);
std::string UserProgressHash(std::string_view accountId);

// ---- ads and cross-promotion
inline constexpr const char RewardedLastShown[] = "MinutesWhenRewardedLastShown";
inline constexpr const char CrosspromoUrl[] = "Crosspromo.Url";
// How often, and when last, a push campaign was shown.
std::string CampaignShowCount(std::string_view campaignId);
std::string CampaignShowTime(std::string_view campaignId);

}  // namespace bg::PrefKeys
