# Every library the project uses comes from a Debian package that
# scripts/setup.sh installs. Imported targets are named Zavo::<name>.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(ZAVO_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ZAVO_TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(ZAVO_NETTLE REQUIRED IMPORTED_TARGET nettle hogweed)
pkg_check_modules(ZAVO_UUID REQUIRED IMPORTED_TARGET uuid)
add_library(Zavo::curl ALIAS PkgConfig::ZAVO_CURL)
add_library(Zavo::tinyxml2 ALIAS PkgConfig::ZAVO_TINYXML2)
add_library(Zavo::nettle ALIAS PkgConfig::ZAVO_NETTLE)
add_library(Zavo::uuid ALIAS PkgConfig::ZAVO_UUID)

pkg_check_modules(ZAVO_FFMPEG IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
if(ZAVO_FFMPEG_FOUND)
  add_library(Zavo::ffmpeg ALIAS PkgConfig::ZAVO_FFMPEG)
endif()
pkg_check_modules(ZAVO_SDL2 IMPORTED_TARGET sdl2)
if(ZAVO_SDL2_FOUND)
  add_library(Zavo::sdl2 ALIAS PkgConfig::ZAVO_SDL2)
endif()

# cpp-httplib: Debian's libcpp-httplib-dev ships the split form (declarations
# in httplib.h, the implementation in libcpp-httplib.so, built with the
# OpenSSL, zlib and Brotli options that its pkg-config file passes on; those
# options change the classes, so every user must see them).
pkg_check_modules(ZAVO_CPP_HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
find_path(ZAVO_HTTPLIB_INCLUDE httplib.h)
if(ZAVO_CPP_HTTPLIB_FOUND)
  add_library(zavo_httplib INTERFACE)
  target_link_libraries(zavo_httplib INTERFACE PkgConfig::ZAVO_CPP_HTTPLIB Threads::Threads)
  add_library(Zavo::httplib ALIAS zavo_httplib)
elseif(ZAVO_HTTPLIB_INCLUDE)
  add_library(zavo_httplib INTERFACE)
  target_include_directories(zavo_httplib SYSTEM INTERFACE ${ZAVO_HTTPLIB_INCLUDE})
  target_link_libraries(zavo_httplib INTERFACE Threads::Threads)
  add_library(Zavo::httplib ALIAS zavo_httplib)
endif()

if(ZAVO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZAVO_BUILD_BENCH)
  find_package(benchmark QUIET)
endif()

if(ZAVO_WITH_QT)
  set(CMAKE_AUTOMOC ON)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Test DBus)
  find_package(Qt6 QUIET COMPONENTS WebEngineWidgets WebChannel WebEngineCore)
endif()
