# The desktop program. The subsystems' ui libraries are linked whole so that
# the static registrars of their windows are part of the program; gv_app
# comes with them.
add_executable(gigvault ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(gigvault PRIVATE gv_app)
foreach(lib ${GV_UI_LIBRARIES})
    if(NOT lib STREQUAL "gv_app")
        target_link_libraries(gigvault PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
endforeach()
