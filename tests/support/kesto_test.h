// Base fixture: each test gets its own temporary HOME and XDG folders and a fresh set of
// fake platform plugins, so no test touches the real home or another test's files.
#pragma once

#include "fake_platform.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kesto::testing {

class KestoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString root() const { return m_home->path(); }

    FakePlatform fakes;

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

}  // namespace kesto::testing
