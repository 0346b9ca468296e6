/*
 * Application name, version and organization name as compile-time constants.
 */
#pragma once

namespace tramola {

inline constexpr const char* APP_NAME = "Tramola";
inline constexpr const char* APP_VERSION = "26.09-1";
inline constexpr const char* ORGANIZATION_NAME = "Osmerin";

} // namespace tramola
