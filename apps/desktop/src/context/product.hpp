#pragma once

#include <string>
#include <string_view>

namespace quilmora {

// The program's identity, defined in a source that CMake generates per program (QUILMORA_VERSION,
// QUILMORA_UPDATE_PUBLIC_KEY), so programs that differ only in these link the same objects.
// "1.3.0" in this build.
extern const std::string_view kVersion;
// The Ed25519 key update manifests must be signed with, as 44 base64 characters. Empty in builds without one:
// updating is then disabled for every run.
extern const std::string_view kUpdatePublicKey;
// The first line of every signed update text: 18 ASCII characters shared with the signing tool.
extern const std::string_view kUpdateSignaturePrefix;

// Build-time values of this program.
// Reverse-domain identifier; names the per-user data and settings folders.
inline constexpr std::string_view kAppIdentifier = QUILMORA_APP_ID;
// The processor architecture the shell was built for, as "info" and the start script report it.
#if defined(__aarch64__)
inline constexpr std::string_view kArchitecture = "aarch64";
#else
inline constexpr std::string_view kArchitecture = "x86_64";
#endif
// The word that tells the maker's service and the page which desktop platform this is.
inline constexpr std::string_view kPlatformWord = "linux";
// The maker's public web site: https, no trailing "/".
inline constexpr std::string_view kSiteOrigin = "https://quilmora.com";
// The installed executable's file name inside the install folder.
inline constexpr std::string_view kInstalledExecutableName = "quilmora";

// The uninstall entry in the per-user record store that stands in for the registry.
inline constexpr std::string_view kUninstallKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quilmora";

// The key an older installation of the maker's left in the record store; the installer removes it.
inline constexpr std::string_view kMakerRegistryKey = "HKCU\\Software\\Delmaris\\Quilmora";

// The value of X-Quilmora-Client on forwarded requests: "desktop/1.3.0/linux".
inline std::string client_header() { return "desktop/" + std::string(kVersion) + "/" + std::string(kPlatformWord); }

}  // namespace quilmora
