# Every .cpp of app/ (but main.cpp) belongs to gv_ui.
file(GLOB _gv_app_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER _gv_app_sources EXCLUDE REGEX "/main\\.cpp$")
target_sources(gv_ui PRIVATE ${_gv_app_sources})
# The help pages travel inside the program and are written into the library
# folder's Help/ on first start.
target_sources(gv_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/help.qrc)
target_compile_definitions(gv_ui PRIVATE GV_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
