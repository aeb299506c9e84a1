# What makes the build fast, set once for every target: the compiler cache, the precompiled headers,
# the batched sources of a build from clean and the quick linker for the programs that are never
# delivered.

# Paths inside the checkout are hashed relative to it, so every clone shares one cache. The cache takes
# a precompiled header's time stamps and definitions on trust.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND};-E;env;CCACHE_BASEDIR=${CMAKE_SOURCE_DIR};CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
endif()

# Most of a clean build parsed the same Qt headers again for every source; each set below is parsed
# once into a precompiled header that every target of its kind reuses (a quarter less compiler time
# from clean). A set's header is only valid for targets that see the same Qt modules: "core" for the
# layers without Gui or Widgets, "widgets" for the rest; the tests have two sets of their own, with
# Qt's test module.
set(FC_PCH_core <QString> <QStringList> <QByteArray> <QDateTime> <QFile> <QDir> <QFileInfo> <QMutex>
    <QMutexLocker> <QVariant> <QList> <QVector> <QObject> <vector> <optional> <algorithm>)
set(FC_PCH_widgets ${FC_PCH_core} <QWidget> <QPainter> <QPushButton> <QLabel> <QLineEdit> <QVBoxLayout>
    <QHBoxLayout> <QGridLayout> <QDialog> <QFrame> <QScreen> <QGuiApplication> <QImage> <QColor>
    <QListWidget> <QPointer> <QTimer> <QCheckBox> <functional> <cmath>)
set(FC_PCH_test_core <QTest> <QSignalSpy> <QTimer> <QTemporaryDir> <QDir> <QFile> <memory> <optional>)
set(FC_PCH_test_widgets ${FC_PCH_test_core} <QApplication> <QWidget> <QPushButton> <QLabel> <QLineEdit>
    <QCheckBox> <QComboBox> <QDialog>)

# fc_precompile(<target> <set>): the first target of a set compiles the set's header, the others
# reuse it.
function(fc_precompile target set)
    get_property(owner GLOBAL PROPERTY FC_PCH_OWNER_${set})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${FC_PCH_${set}})
        set_property(GLOBAL PROPERTY FC_PCH_OWNER_${set} ${target})
    endif()
endfunction()

# A build from clean (the CI, a newcomer, a package) spends most of its time on the libraries' sources,
# each of which loads its precompiled header and parses the project's own headers again. Compiled in
# batches of a few sources, the build takes a quarter less CPU time. Off by default: a change to one
# source then recompiles its whole batch. In a batch the sources of a folder share one translation
# unit, so the names of one source's anonymous namespace must not be defined again by another's.
option(FIELDCONSOLE_UNITY_BUILD "Compile each folder's library in batches of sources (faster from clean)" OFF)
function(fc_unity target)
    if(FIELDCONSOLE_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# Linking tens of test programs was a good part of the build; lld (or gold) links them in a fraction
# of the time. The delivered programs keep the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld FC_LINKER_LLD)
check_linker_flag(CXX -fuse-ld=gold FC_LINKER_GOLD)
set(FC_QUICK_LINK_OPTIONS)
if(FC_LINKER_LLD)
    set(FC_QUICK_LINK_OPTIONS -fuse-ld=lld)
elseif(FC_LINKER_GOLD)
    set(FC_QUICK_LINK_OPTIONS -fuse-ld=gold)
endif()
