# The desktop program. Static ui libraries are linked whole so that the
# static registrars of their windows are part of the program (a shared
# library brings all of its objects); gv_app comes with them.
add_executable(gigvault ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(gigvault PRIVATE gv_app)
# Nothing in main.cpp names a window: without this the linker would leave
# out the shared ui libraries (--as-needed) and with them every window.
if(GV_SHARED_LIBS)
    target_link_options(gigvault PRIVATE "LINKER:--no-as-needed")
endif()
foreach(lib ${GV_UI_LIBRARIES})
    if(lib STREQUAL "gv_app")
    elseif(GV_SHARED_LIBS)
        target_link_libraries(gigvault PRIVATE ${lib})
    else()
        target_link_libraries(gigvault PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
endforeach()
