# Service settings: hosts, keys and tables shared with the TV service, compiled
# into one header (zavo/BuildSettings.h) for the client, the tools and the
# tests, and into zavo/UpdaterBuildSettings.h with only the few the updater
# uses, so its binary carries no stream, path, token or analytics key. A
# settings file named by the environment variable ZAVO_SETTINGS overrides any
# of them at run time (foundation/ServiceSettings.h). A host may carry ":port".
#
# The values below are the build's defaults; a release build sets the real
# service's values with -D on the cmake command line.

set(ZAVO_CLIENT_API_HOST   "api.zavotv.example"        CACHE STRING "Client API host[:port]")
set(ZAVO_PORTAL_HOST       "www.zavotv.example"        CACHE STRING "Web portal host[:port]")
set(ZAVO_MEMBER_HOST       "member.zavotv.example"     CACHE STRING "Member site host[:port] (feedback page)")
set(ZAVO_MICROBLOG_URL     "http://weibo.zavotv.example/zavotv" CACHE STRING "Microblog page URL")
set(ZAVO_EVENTS_HOST       "events.zavotv.example"     CACHE STRING "Events collector host[:port]")
set(ZAVO_ANALYTICS_HOST    "analytics.zavotv.example"  CACHE STRING "Analytics gateway host (the client adds :80 unless a port is given)")
set(ZAVO_ANALYTICS_APP_KEY "zav_20120101"              CACHE STRING "Analytics application key (3 lowercase, '_', 8 digits)")
set(ZAVO_ANALYTICS_SECRET  "00000000000000000000000000000000" CACHE STRING "Analytics secret (32 lowercase hex digits)")
set(ZAVO_AD_HOST           "ad.zavotv.example"         CACHE STRING "Advertising system host[:port]")
set(ZAVO_AD_POSITION       "000001"                    CACHE STRING "Advertising position (6 digits)")
set(ZAVO_AD_PUBLISHER_UNIT "00000000000000000001"      CACHE STRING "Publisher unit (20 hex digits)")
set(ZAVO_AD_PLAYER_URL     "http://ad.zavotv.example/player/AdPlayer.swf" CACHE STRING "Ad vendor's player movie URL")
set(ZAVO_TIME_SERVER       "127.0.0.1:123"             CACHE STRING "SNTP time server IPv4[:port]")
set(ZAVO_LIVE_KEY          "livekey00000000"           CACHE STRING "Live key (15 characters)")
set(ZAVO_PATH_KEY          "pathkey000000000"          CACHE STRING "Path key (16 characters)")
set(ZAVO_CLIENT_TAG        "zpc"                       CACHE STRING "Client tag (3 characters)")
set(ZAVO_TOKEN_SALT        "tokensalt000"              CACHE STRING "Token salt (12 characters)")
set(ZAVO_KEY_PAD           "keypad0"                   CACHE STRING "Key pad (7 characters)")
set(ZAVO_KEY_TABLE         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123" CACHE STRING "Key table (100 upper-case letters and digits)")
set(ZAVO_TOKEN_RANGE_MIN   "10"                        CACHE STRING "Smallest token number N")
set(ZAVO_TOKEN_RANGE_MAX   "99"                        CACHE STRING "Largest token number N")
set(ZAVO_KEY_RULE          "row"                       CACHE STRING "Key-table selection: 'row' picks L*10+d, 'column' picks d*10+L")
set(ZAVO_TOKEN_IV          "0102030405060708"          CACHE STRING "Token initial vector (8 bytes as 16 hex digits)")
set(ZAVO_UPDATE_PUBLIC_KEY ""                          CACHE STRING "Publisher's Ed25519 public key for installers (64 hex digits); empty refuses every installer")

configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/zavo/BuildSettings.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/UpdaterBuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/zavo/UpdaterBuildSettings.h @ONLY)
set(ZAVO_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated)
