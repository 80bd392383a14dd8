# Values of the deployment, compiled into the program through the generated core/config.h.
set(KESTO_BACKUP_KEY "Qm7v_Lotus_Harbor_Vault_Kt93_Zx4" CACHE STRING
    "AES-256 key of backup files: exactly 32 ASCII characters, the same on every installation that exchanges backups")
set(KESTO_SYNC_SERVER_HOST "sync.kesto.app" CACHE STRING "Host of the default sync server")
set(KESTO_SYNC_SERVER_SCHEME "https" CACHE STRING "Scheme of the default sync server (https; http only for a local test server)")
set(KESTO_SUPPORT_WEBSITE_HOST "kesto.app" CACHE STRING "Host of the support website")
set(KESTO_SUPPORT_EMAIL "support@kesto.app" CACHE STRING "Support e-mail address shown in the settings")
set(KESTO_SUPPORT_PHONE "+1 555 0100" CACHE STRING "Support phone number shown in the settings")
set(KESTO_PLACEHOLDER_EMAIL "owner@kesto.local" CACHE STRING "Placeholder e-mail of a business created without one")
set(KESTO_PLACEHOLDER_PASSWORD_HASH "kouuax_lteyslfw" CACHE STRING
    "Password hash stored for the first user of a new business (no password is asked for or compared)")

string(LENGTH "${KESTO_BACKUP_KEY}" _kesto_key_length)
if(NOT _kesto_key_length EQUAL 32 OR NOT KESTO_BACKUP_KEY MATCHES "^[ -~]+$")
  message(FATAL_ERROR "KESTO_BACKUP_KEY must be exactly 32 printable ASCII characters (it has ${_kesto_key_length}).")
endif()

configure_file(${CMAKE_SOURCE_DIR}/app/core/config.h.in ${CMAKE_BINARY_DIR}/generated/core/config.h @ONLY)
