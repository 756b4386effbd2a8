# gv_app: every .cpp of app/ but main.cpp, with the help pages (Qt).
file(GLOB _gv_app_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER _gv_app_sources EXCLUDE REGEX "/main\\.cpp$")
add_library(gv_app STATIC ${_gv_app_sources} ${CMAKE_CURRENT_LIST_DIR}/help.qrc)
target_include_directories(gv_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The picture box follows the picture rules of the concerts core.
target_link_libraries(gv_app PUBLIC gv_store gv_jet gv_concerts Qt6::Widgets)
if(TARGET Qt6::Multimedia)
    target_link_libraries(gv_app PUBLIC Qt6::Multimedia)
    target_compile_definitions(gv_app PUBLIC GV_HAVE_MULTIMEDIA=1)
endif()
# The help pages travel inside the program and are written into the library
# folder's Help/ on first start.
target_compile_definitions(gv_app PRIVATE GV_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
# Secrets go to the system's credential store.
find_package(Qt6Keychain REQUIRED)
target_link_libraries(gv_app PUBLIC Qt6Keychain::Qt6Keychain)
