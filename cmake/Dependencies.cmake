# System libraries the framework builds on (Debian packages).
find_package(Threads REQUIRED)
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
# GNU FriBidi: the visual order of right-to-left text and the non-spacing marks (its bidi type NSM
# is the general categories Mn and Me).
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)

find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht REQUIRED)
find_library(IRRLICHT_LIBRARY Irrlicht REQUIRED)
find_path(ENET_INCLUDE_DIR enet/enet.h REQUIRED)
find_library(ENET_LIBRARY enet REQUIRED)
find_library(SFML_AUDIO_LIBRARY sfml-audio REQUIRED)
find_library(SFML_SYSTEM_LIBRARY sfml-system REQUIRED)
set(SFML_LIBRARIES ${SFML_AUDIO_LIBRARY} ${SFML_SYSTEM_LIBRARY})

# The engine's widget implementation classes are exported by the shared library, but their
# headers only ship with the engine's source package. scripts/setup.sh unpacks it into .cache/.
set(IRRLICHT_SOURCE_ROOT "${CMAKE_SOURCE_DIR}/.cache/irrlicht-source" CACHE PATH "Unpacked engine source package")
set(IRRLICHT_SOURCE_INCLUDE_DIR "${IRRLICHT_SOURCE_ROOT}/source/Irrlicht")
if(NOT EXISTS "${IRRLICHT_SOURCE_INCLUDE_DIR}/CGUIButton.h")
  message(FATAL_ERROR "Engine source headers not found in ${IRRLICHT_SOURCE_INCLUDE_DIR}. Run scripts/setup.sh (it fetches the engine's Debian source package).")
endif()

# The source must be the release the installed library was built from.
file(STRINGS "${IRRLICHT_INCLUDE_DIR}/IrrCompileConfig.h" _irr_installed REGEX "^#define IRRLICHT_SDK_VERSION")
file(STRINGS "${IRRLICHT_SOURCE_ROOT}/include/IrrCompileConfig.h" _irr_source REGEX "^#define IRRLICHT_SDK_VERSION")
if(NOT _irr_installed STREQUAL _irr_source)
  message(FATAL_ERROR "Engine source version (${_irr_source}) does not match the installed library (${_irr_installed}). Remove .cache/irrlicht-source and run scripts/setup.sh again.")
endif()
