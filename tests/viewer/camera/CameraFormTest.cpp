#include "tests/support/TestEnvironment.h"
#include "tests/viewer/camera/FakeCameraHost.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(CameraForm, Builds) {
    test::FakeCameraHost host;
    TCameraForm form(host);
    EXPECT_EQ(form.MCamera->title(), "&Camera");
}

} // namespace
} // namespace vexa
