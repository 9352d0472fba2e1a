// A console's own texts (the Qt window's menus, table and status bar, the terminal's console
// screen), from the console's language module of the language the wizards choose
// (<install folder>/<CODE>/Shell_<CODE>.rc), and whether that module lays the console out right
// to left. A text the module lacks comes from the English table in ConsoleTexts.cpp.
#pragma once

#include <initializer_list>
#include <string>

namespace rw::res {
class Module;
}

namespace rw::frontend {

namespace consoleText {
inline constexpr int kTitle = 101;
inline constexpr int kConsoleMenu = 201;
inline constexpr int kVolumeMenu = 202;
inline constexpr int kCreate = 203;
inline constexpr int kModify = 204;
inline constexpr int kToRecovery = 205;
inline constexpr int kToRaid1 = 206;
inline constexpr int kUpdate = 207;
inline constexpr int kRefresh = 208;
inline constexpr int kQuit = 209;
inline constexpr int kWizardsBar = 210;
inline constexpr int kColumnName = 220;
inline constexpr int kColumnType = 221;
inline constexpr int kColumnSize = 222;
inline constexpr int kColumnState = 223;
inline constexpr int kColumnRole = 224;
inline constexpr int kColumnPolicy = 225;
inline constexpr int kColumnDetails = 226;
inline constexpr int kVolumes = 230;
inline constexpr int kArrays = 231;
inline constexpr int kDrives = 232;
inline constexpr int kRecoveryVolume = 240;
inline constexpr int kRaidVolume = 241;
inline constexpr int kArray = 242;
inline constexpr int kDrive = 243;
inline constexpr int kSystemDrive = 244;
inline constexpr int kExternal = 245;
inline constexpr int kNormal = 246;
inline constexpr int kMissing = 247;
inline constexpr int kFailed = 248;
inline constexpr int kSmartEvent = 249;
inline constexpr int kStateCode = 250;
inline constexpr int kRoleMaster = 251;
inline constexpr int kRoleRecovery = 252;
inline constexpr int kOnRequest = 253;
inline constexpr int kContinuous = 254;
inline constexpr int kNone = 255;
inline constexpr int kPort = 256;
inline constexpr int kSubPort = 257;
inline constexpr int kArrayDetails = 259;
inline constexpr int kSerial = 260;
inline constexpr int kMemberOf = 261;
inline constexpr int kEncrypted = 262;
inline constexpr int kUpdating = 263;
inline constexpr int kRoleMember = 264;
inline constexpr int kUpdated = 265;
inline constexpr int kReady = 270;
inline constexpr int kWizardOpen = 271;
inline constexpr int kCreated = 272;
inline constexpr int kCancelled = 273;
inline constexpr int kChanged = 274;
inline constexpr int kConvertedToRecovery = 275;
inline constexpr int kConvertedToRaid1 = 276;
inline constexpr int kCloseWizardFirst = 277;
inline constexpr int kUpdateDone = 278;
inline constexpr int kUpdateCancelled = 279;
inline constexpr int kUpdateNotStarted = 280;
inline constexpr int kUpdateRunning = 281;
inline constexpr int kUpdateLost = 283;
inline constexpr int kCreateNoDrives = 285;
inline constexpr int kCreateVolumeExists = 286;
inline constexpr int kUpdateTip = 287;
inline constexpr int kCancelUpdate = 288;
inline constexpr int kTableName = 289;
inline constexpr int kMoreActions = 290;
inline constexpr int kShowSync = 301;
inline constexpr int kSynchronising = 302;
inline constexpr int kSyncRunning = 303;
inline constexpr int kSyncDone = 304;
inline constexpr int kSyncLost = 305;
inline constexpr int kNoSuchVolume = 306;
inline constexpr int kAlreadyRecovery = 307;
inline constexpr int kNotRecovery = 308;
inline constexpr int kCompleted = 309;
inline constexpr int kNotOpened = 310;
inline constexpr int kChangeFailed = 311;
inline constexpr int kShowSyncTip = 312;
inline constexpr int kCreateBlockedByArrays = 313;
} // namespace consoleText

// Asks ConsoleTexts for its English table alone.
struct EnglishOnly {};

class ConsoleTexts {
public:
    // Loads the module of the language the wizards choose now.
    ConsoleTexts();
    // The English texts whatever the language: for the command line's standard error.
    explicit ConsoleTexts(EnglishOnly) {}
    ~ConsoleTexts();
    ConsoleTexts(const ConsoleTexts&) = delete;
    ConsoleTexts& operator=(const ConsoleTexts&) = delete;

    // UTF-8.
    std::string text(int id) const;
    // The text with %1, %2, ... replaced by `args` in order.
    std::string format(int id, std::initializer_list<std::string> args) const;
    // The module's layout reads right to left (its dialog 102 has WS_EX_LAYOUTRTL).
    bool rightToLeft() const { return rightToLeft_; }
    // The language code of the module in use ("ENU" when none could be loaded).
    const std::string& languageCode() const { return code_; }

private:
    res::Module* module_ = nullptr;
    bool rightToLeft_ = false;
    std::string code_ = "ENU";
};

// `pattern` with %1, %2, ... replaced by `args` in order ("%%" stays as it is).
std::string fillArguments(const std::string& pattern, std::initializer_list<std::string> args);

} // namespace rw::frontend
