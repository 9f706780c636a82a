// SPDX-License-Identifier: MIT
// pixel_watch X Y SECONDS: watches one pixel of the screen every 5 ms for SECONDS and prints a
// line "wall_clock_us r g b" whenever its color changes (the first reading included), so
// that a test can see from outside how regularly a program repaints. A reading that comes more
// than 100 ms after the one before (the watch itself held up on a busy machine) is printed too,
// as "wall_clock_us r g b previous_reading_us": nothing is known of the pixel in between.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
constexpr long long kGapUs = 100'000;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pixel_watch X Y SECONDS\n");
        return 2;
    }
    const auto x = static_cast<std::int16_t>(std::atoi(argv[1]));
    const auto y = static_cast<std::int16_t>(std::atoi(argv[2]));
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[3]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "pixel_watch: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::uint32_t last = 0xffffffff;
    long long lastReading = 0;
    while (std::chrono::steady_clock::now() < until) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, 1, 1, 0xffffffff), nullptr);
        if (!image) {
            std::fprintf(stderr, "pixel_watch: cannot read the screen\n");
            return 1;
        }
        const auto* data = xcb_get_image_data(image);  // 24-bit depth: B, G, R, pad
        const std::uint32_t pixel = data[2] << 16 | data[1] << 8 | data[0];
        std::free(image);
        const long long now = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        const bool afterGap = lastReading != 0 && now - lastReading > kGapUs;
        if (pixel != last || afterGap) {
            std::printf("%lld %u %u %u", now, pixel >> 16, pixel >> 8 & 0xff, pixel & 0xff);
            if (afterGap) std::printf(" %lld", lastReading);
            std::printf("\n");
            std::fflush(stdout);
            last = pixel;
        }
        lastReading = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    xcb_disconnect(c);
}
