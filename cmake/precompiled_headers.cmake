# Precompiled headers for the test programs: the Qt, QCoro and GoogleTest headers nearly every
# test includes are parsed once, in test_support, instead of once per translation unit. Measured
# on one screen test: 17.0 s of CPU without, 13.0 s with (the set costs 15 s to build, once);
# a cold build of everything took about 42 minutes of CPU with it, 45 without.
# The program's own targets go without: their objects are shared through ccache between
# checkouts, and a precompiled header (not byte-for-byte the same from one build to the next)
# would make every one of them a miss.
#
# The headers come first into every file, so a test that forgets one of these includes still
# compiles; -DKESTO_PRECOMPILED_HEADERS=OFF builds without them to catch that.
# ccache needs its pch_defines and time_macros sloppiness for these (scripts/build sets them).
option(KESTO_PRECOMPILED_HEADERS "Precompile the Qt, QCoro and GoogleTest headers most files include" ON)

set(_kesto_pch_tests
  <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QFuture> <QHash>
  <QJsonDocument> <QJsonObject> <QList> <QObject> <QPointer> <QPromise> <QString> <QStringList>
  <QTemporaryDir>
  <QApplication> <QColor> <QComboBox> <QEvent> <QHBoxLayout> <QLabel> <QLineEdit> <QPainter>
  <QPushButton> <QVBoxLayout> <QWidget>
  <QSignalSpy> <QTest>
  <QCoro/QCoroFuture> <QCoro/QCoroTask>
  <gmock/gmock.h> <gtest/gtest.h>
  <functional> <memory> <optional>)

# kesto_precompiled_headers(target tests) gives the target the set.
function(kesto_precompiled_headers target set)
  if(KESTO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${_kesto_pch_${set}})
  endif()
endfunction()

# kesto_reuse_precompiled_headers(target from): the set `from` built (same compile options).
function(kesto_reuse_precompiled_headers target from)
  if(KESTO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
