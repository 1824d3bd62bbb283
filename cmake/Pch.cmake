# Precompiled headers: the Qt and standard headers that nearly every unit
# includes are parsed once per target instead of once per unit. They take
# most of a unit's compile time, which a 2-core CI pays twice (dev and asan).
#
# lanyu_precompile(<target> <set>...)   the target gets a header of its own
#                                        from the named sets (CORE GUI WIDGETS TEST)
# lanyu_precompile_reuse(<target> <owner>)  the target uses <owner>'s header;
#                                        both must be compiled with the same
#                                        flags and macros, or GCC rejects it
#                                        (-Winvalid-pch says so)
#
# LANYU_PCH=OFF builds without them, e.g. to find a unit that leans on a
# header it does not include itself.

option(LANYU_PCH "Precompile the common Qt and standard headers" ON)

set(LANYU_PCH_CORE
  <algorithm> <atomic> <cmath> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QEvent> <QFile>
  <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList>
  <QLoggingCategory> <QMap> <QMetaType> <QMutex> <QObject> <QPointer> <QRegularExpression>
  <QSet> <QString> <QStringList> <QThread> <QTimer> <QUrl> <QVariant>)
set(LANYU_PCH_GUI
  <QColor> <QFont> <QImage> <QMouseEvent> <QPainter> <QPainterPath> <QPixmap>)
set(LANYU_PCH_WIDGETS
  <QAbstractButton> <QApplication> <QLabel> <QPushButton> <QWidget>)
set(LANYU_PCH_TEST
  <QProcess> <QSignalSpy> <QTemporaryDir> <QTest>)

function(lanyu_precompile target)
  if(NOT LANYU_PCH)
    return()
  endif()
  set(headers "")
  foreach(set IN LISTS ARGN)
    list(APPEND headers ${LANYU_PCH_${set}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  _lanyu_pch_skip_empty_mocs(${target})
endfunction()

function(lanyu_precompile_reuse target owner)
  if(NOT LANYU_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  _lanyu_pch_skip_empty_mocs(${target})
endfunction()

# AUTOMOC's mocs_compilation.cpp holds the moc code of the target's headers;
# a target none of whose headers needs moc gets an empty one, which would
# cost a whole header load for nothing.
function(_lanyu_pch_skip_empty_mocs target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.h$")
  foreach(header IN LISTS sources)
    if(NOT IS_ABSOLUTE "${header}")
      set(header "${source_dir}/${header}")
    endif()
    file(STRINGS "${header}" moc_lines REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(moc_lines)
      return()
    endif()
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp"
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# ccache caches units compiled with a precompiled header only when it may
# ignore what it cannot see through one: macros defined in the header and
# __TIME__-like macros (neither is used by our headers), and the header's
# fresh modification time. GCC must also name the header in its
# preprocessed output (-fpch-preprocess) so that ccache hashes it.
if(LANYU_PCH AND CCACHE_PROGRAM)
  find_program(ENV_PROGRAM env REQUIRED)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    "${ENV_PROGRAM}"
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
    "${CCACHE_PROGRAM}")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
endif()
