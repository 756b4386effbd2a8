# The desktop program. gv_ui is linked whole so that the static registrars
# of the subsystem windows are part of the program.
add_executable(gigvault ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(gigvault PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,gv_ui>")
