// Times a program from exec to its first frame on the screen, measured from
// outside: the X server's own damage reports on the root window say when
// anything was drawn, and a drawing counts once the pixels of a window the
// program mapped differ from what the screen showed before it started.
// Nothing inside the program is trusted to say when it painted.
//
// Usage: first_frame PROGRAM [ARGS...]
// Prints "<ms from exec to first frame> <peak resident KiB>" once the
// program has ended. The start-up builds end a moment after their first
// paint, long enough for its pixels to be read back here.
// Exits 1 if no frame came within 20 s or the program failed.
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

Rect intersect(Rect a, Rect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The screen's pixels in a rectangle, 32 bits each (ZPixmap, depth 24).
std::optional<std::vector<uint32_t>> pixels(xcb_connection_t* x, xcb_drawable_t on, Rect r) {
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, on, static_cast<int16_t>(r.x),
                                             static_cast<int16_t>(r.y), static_cast<uint16_t>(r.w),
                                             static_cast<uint16_t>(r.h), ~0u),
                            nullptr),
        &std::free);
    if (!image) return std::nullopt;
    const auto* data = xcb_get_image_data(image.get());
    const auto size = static_cast<size_t>(xcb_get_image_data_length(image.get()));
    if (size != static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4) return std::nullopt;
    std::vector<uint32_t> out(size / 4);
    std::memcpy(out.data(), data, size);
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_frame PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "first_frame: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t root = screen->root;
    const Rect whole{0, 0, screen->width_in_pixels, screen->height_in_pixels};

    const auto* damage_ext = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage_ext || !damage_ext->present) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &events);
    const xcb_damage_damage_t damage = xcb_generate_id(x);
    xcb_damage_create(x, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    const auto before = pixels(x, root, whole);  // also a round trip: all of the above is in place
    if (!before) {
        std::fprintf(stderr, "first_frame: cannot read the screen\n");
        return 1;
    }

    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror("first_frame: posix_spawn");
        return 1;
    }

    std::vector<Rect> mapped;
    std::optional<Clock::duration> first_frame;
    const auto deadline = start + std::chrono::seconds(20);
    // Whether any mapped window shows something other than what was there before.
    auto drawn = [&](Rect damaged) {
        for (const Rect& w : mapped) {
            const Rect r = intersect(intersect(w, damaged), whole);
            if (r.w == 0) continue;
            const auto now = pixels(x, root, r);
            if (!now) continue;
            for (int row = 0; row < r.h; ++row) {
                const uint32_t* was = before->data() + static_cast<size_t>(r.y + row) * whole.w + r.x;
                if (std::memcmp(was, now->data() + static_cast<size_t>(row) * r.w, static_cast<size_t>(r.w) * 4) != 0)
                    return true;
            }
        }
        return false;
    };
    while (!first_frame && Clock::now() < deadline) {
        Reply<xcb_generic_event_t> event(xcb_poll_for_event(x), &std::free);
        if (!event) {
            if (xcb_connection_has_error(x)) break;
            if (waitpid(child, nullptr, WNOHANG) == child) {  // ended without a frame
                std::fprintf(stderr, "first_frame: %s ended before its first frame\n", argv[1]);
                return 1;
            }
            pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
            poll(&wait, 1, 1);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
            Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x, xcb_get_geometry(x, map->window), nullptr),
                                              &std::free);
            if (g) {
                mapped.push_back({g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width});
                if (drawn(mapped.back())) first_frame = Clock::now() - start;
            }
        } else if (type == damage_ext->first_event + XCB_DAMAGE_NOTIFY) {
            const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
            if (drawn({d->area.x, d->area.y, d->area.width, d->area.height})) first_frame = Clock::now() - start;
        }
    }
    int status = 0;
    struct rusage usage {};
    if (!first_frame) {
        std::fprintf(stderr, "first_frame: no frame from %s\n", argv[1]);
        kill(child, SIGKILL);
        wait4(child, &status, 0, &usage);
        return 1;
    }
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "first_frame: %s ended with status %d\n", argv[1], status);
        return 1;
    }
    std::printf("%.3f %ld\n", std::chrono::duration<double, std::milli>(*first_frame).count(), usage.ru_maxrss);
    xcb_disconnect(x);
    return 0;
}
