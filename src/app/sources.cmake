# gv_app: every .cpp of app/ but main.cpp, with the help pages (Qt).
file(GLOB _gv_app_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER _gv_app_sources EXCLUDE REGEX "/main\\.cpp$")
# The help pages: every file of help/, listed for the resource compiler here
# so that the folder is the one list of pages.
file(GLOB _gv_help_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/help/*)
set(_gv_help_qrc "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/help\">\n")
foreach(_page ${_gv_help_pages})
    get_filename_component(_name ${_page} NAME)
    string(APPEND _gv_help_qrc "    <file alias=\"${_name}\">${_page}</file>\n")
endforeach()
string(APPEND _gv_help_qrc "</qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/help.qrc CONTENT "${_gv_help_qrc}")
add_library(gv_app ${GV_LIBRARY_TYPE} ${_gv_app_sources} ${CMAKE_CURRENT_BINARY_DIR}/help.qrc)
target_include_directories(gv_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(gv_app gv_layer_check)
# The picture box follows the picture rules of the concerts core.
target_link_libraries(gv_app PUBLIC gv_store gv_jet gv_concerts Qt6::Widgets)
if(TARGET Qt6::Multimedia)
    target_link_libraries(gv_app PUBLIC Qt6::Multimedia)
    target_compile_definitions(gv_app PUBLIC GV_HAVE_MULTIMEDIA=1)
endif()
# The version goes to the one file that shows it: a define on the whole
# target would keep the ui libraries from sharing gv_app's precompiled header.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/SplashWindow.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    GV_VERSION="${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
# Secrets go to the system's credential store.
find_package(Qt6Keychain REQUIRED)
target_link_libraries(gv_app PUBLIC Qt6Keychain::Qt6Keychain)

# The window libraries' precompiled header, reused by every ui library.
set(GV_QT_PCH <QAction> <QApplication> <QCheckBox> <QClipboard> <QComboBox> <QDialog> <QDir>
    <QFileInfo> <QGridLayout> <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit>
    <QListWidget> <QMenu> <QPlainTextEdit> <QPointer> <QPushButton> <QString> <QStringList>
    <QTabWidget> <QTableView> <QTimer> <QVBoxLayout> <QWidget>)
set(GV_QT_PCH ${GV_QT_PCH} PARENT_SCOPE)
gv_pch(gv_app gv_app ${GV_QT_PCH} ${GV_STD_PCH})
