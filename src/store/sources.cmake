target_sources(gv_core PRIVATE
    store/Database.cpp
    store/Schema.cpp
    store/Upgrade.cpp
    store/Libraries.cpp
    store/Settings.cpp
    store/LibraryFiles.cpp
)
