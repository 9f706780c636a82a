// SPDX-License-Identifier: MIT
// The session bus left to the D-Bus library only where it would find the desktop's: never one
// it would start itself.
#include "platform/shell/session_bus.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/scoped_env.h"

namespace {

using horae::platform::AvoidAutolaunchedBus;
using horae::testing::ScopedEnv;

// A listening socket at path, as a bus daemon leaves one; closed with the object.
class Socket {
  public:
    explicit Socket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() { close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool Bound() const { return bound_; }

  private:
    int fd_;
    bool bound_ = false;
};

// What DBUS_SESSION_BUS_ADDRESS holds after the call, "(unset)" for nothing.
std::string AddressAfter(const char* address, const char* runtimeDir) {
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address);
    ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir);
    AvoidAutolaunchedBus();
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return now ? now : "(unset)";
}

TEST(SessionBus, NamedOrAtTheUsersAddressItIsLeftAloneElseNoneIsUsed) {
    QTemporaryDir withBus, withFile, withLink, empty;
    ASSERT_TRUE(withBus.isValid() && withFile.isValid() && withLink.isValid() && empty.isValid());
    const std::string busDir = withBus.path().toStdString();
    const Socket bus(busDir + "/bus");
    ASSERT_TRUE(bus.Bound());
    const std::string fileDir = withFile.path().toStdString();
    ASSERT_EQ(close(creat((fileDir + "/bus").c_str(), 0600)), 0);
    const std::string linkDir = withLink.path().toStdString();
    ASSERT_EQ(symlink((busDir + "/bus").c_str(), (linkDir + "/bus").c_str()), 0);
    const std::string emptyDir = empty.path().toStdString();

    const struct {
        const char* address;
        std::string runtimeDir;  // "-" for XDG_RUNTIME_DIR unset
        const char* after;
    } cases[] = {
        // The user's choice stands, whatever it names.
        {"unix:path=/nonexistent", emptyDir, "unix:path=/nonexistent"},
        {"autolaunch:", "-", "autolaunch:"},
        // The library finds the bus at the user's address by itself.
        {nullptr, busDir, "(unset)"},
        {"", busDir, ""},
        // Anything else there, or nothing, and the library would start a bus.
        {nullptr, emptyDir, "disabled:"},
        {nullptr, fileDir, "disabled:"},
        {nullptr, linkDir, "disabled:"},
        {nullptr, "-", "disabled:"},
        {nullptr, "", "disabled:"},
        {"", emptyDir, "disabled:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("address ") + (c.address ? c.address : "(unset)") +
                     ", runtime dir " + c.runtimeDir);
        EXPECT_EQ(AddressAfter(c.address, c.runtimeDir == "-" ? nullptr : c.runtimeDir.c_str()),
                  c.after);
    }
}

// A socket of another user's is not this user's bus (the library would not connect to it).
TEST(SessionBus, AnotherUsersSocketIsNoBus) {
    if (getuid() != 0) GTEST_SKIP() << "only root can give the socket to another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/bus";
    const Socket bus(path);
    ASSERT_TRUE(bus.Bound());
    EXPECT_TRUE(horae::platform::UserBusIn(dir.path().toUtf8().constData()));
    ASSERT_EQ(lchown(path.c_str(), 12345, 12345), 0);
    EXPECT_FALSE(horae::platform::UserBusIn(dir.path().toUtf8().constData()));
}

}  // namespace
