# The browser build cannot look in /usr/include as a whole: it would pick up
# the desktop's C library headers. glm, nlohmann-json and stb are header-only
# in Debian, so a folder in the build tree links just those three, and the
# same target names the desktop gets from find_package stand in for them.

set(TUMBLE_HOST_INCLUDE "/usr/include" CACHE PATH "Where Debian put glm/, nlohmann/ and stb/")
set(_gen "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${_gen}")
foreach(_dir glm nlohmann stb)
  if(NOT IS_DIRECTORY "${TUMBLE_HOST_INCLUDE}/${_dir}")
    message(FATAL_ERROR "${TUMBLE_HOST_INCLUDE}/${_dir} is missing: install libglm-dev, nlohmann-json3-dev and libstb-dev")
  endif()
  if(NOT EXISTS "${_gen}/${_dir}")
    file(CREATE_LINK "${TUMBLE_HOST_INCLUDE}/${_dir}" "${_gen}/${_dir}" SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${_gen}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_gen}")
set(STB_INCLUDE_DIR "${_gen}/stb")
