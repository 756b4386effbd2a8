# Every .cpp of this folder belongs to gv_ui (Qt; moc runs on the headers).
file(GLOB _gv_ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
target_sources(gv_ui PRIVATE ${_gv_ui_sources})
