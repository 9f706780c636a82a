// SPDX-License-Identifier: MIT
#include "platform/wm/layer_surface.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QChildEvent>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "platform/wm/layer_shell_protocol.h"

namespace horae::platform {

// A buffer in shared memory, which the compositor holds from its attach to its release.
struct LayerSurface::Buffer {
    wl_buffer* buffer = nullptr;
    // MAP_FAILED, not null, marks "no mapping", because that is what mmap returns on failure; the
    // destructor tests for it, so a half-built buffer can be dropped at any step.
    void* data = MAP_FAILED;
    std::size_t bytes = 0;
    QSize size;
    // Set by Render once the buffer is committed, cleared by Released while Dispatch handles
    // events. FreeBuffer neither reuses nor discards a busy buffer.
    bool busy = false;

    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (data != MAP_FAILED) munmap(data, bytes);
    }

    static void Released(void* self, wl_buffer*) { static_cast<Buffer*>(self)->busy = false; }
    static constexpr wl_buffer_listener kListener = {&Released};
};

// Binds the globals needed here and ignores the rest; a missing one leaves its member null, which
// Connect tests. No version above the advertised one may be bound, hence the min: an offer of 6
// binds 4, an offer of 3 binds 3.
const wl_registry_listener LayerSurface::kRegistryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t version) {
        auto* self = static_cast<LayerSurface*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0)
            self->compositor_ = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
        else if (std::strcmp(interface, wl_shm_interface.name) == 0)
            self->shm_ =
                static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
            self->shell_ = static_cast<zwlr_layer_shell_v1*>(
                wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

const zwlr_layer_surface_v1_listener LayerSurface::kSurfaceListener = {
    [](void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
       std::uint32_t height) {
        static_cast<LayerSurface*>(data)->Configured(serial, width, height);
    },
    [](void* data, zwlr_layer_surface_v1*) { static_cast<LayerSurface*>(data)->Closed(); },
};

// Returns null, with the widget left as it was, when there is no Wayland display or a needed
// global is missing. Otherwise the widget is the parent of the result and deletes it.
LayerSurface* LayerSurface::AlongTopEdge(QWidget* widget, int height) {
    auto* surface = new LayerSurface(widget, height);
    if (!surface->Connect()) {
        delete surface;
        return nullptr;
    }
    // Shown to Qt, painted by it, never mapped by it.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->installEventFilter(surface);
    surface->WatchChildren(widget);
    // A widget that is already visible sends no further Show event, so the filter alone would not
    // map it.
    if (widget->isVisible()) surface->Map();
    return surface;
}

LayerSurface::LayerSurface(QWidget* widget, int height)
    : QObject(widget), widget_(widget), height_(height) {}

// Proxies go before the connection they belong to. The null tests serve a Connect that stopped
// halfway.
LayerSurface::~LayerSurface() {
    Unmap();
    if (shell_) zwlr_layer_shell_v1_destroy(shell_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

bool LayerSurface::Connect() {
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // One round trip: the compositor lists its globals at once.
    if (wl_display_roundtrip(display_) < 0 || !compositor_ || !shm_ || !shell_) return false;
    notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LayerSurface::Dispatch);
    return true;
}

void LayerSurface::Map() {
    // Already mapped: a repeated Show must not create a second surface.
    if (layer_) return;
    surface_ = wl_compositor_create_surface(compositor_);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(shell_, surface_, nullptr,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_TOP, "horae");
    zwlr_layer_surface_v1_add_listener(layer_, &kSurfaceListener, this);
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Width 0 leaves the width to the compositor, which is allowed only because the surface is
    // anchored to both left and right. Configured receives the result.
    zwlr_layer_surface_v1_set_size(layer_, 0, static_cast<std::uint32_t>(height_));
    // Reserves a strip as high as the surface, so that the compositor keeps other windows' work
    // area clear of it.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, height_);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // Committed without a buffer: the compositor answers with the size it gives.
    wl_surface_commit(surface_);
    Flush();
}

// The layer role is destroyed before the wl_surface that carries it. Null pointers let Map start
// afresh, and clearing configured_ turns a Render still queued by RenderSoon into a no-op.
void LayerSurface::Unmap() {
    buffers_.clear();
    if (layer_) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_) wl_surface_destroy(surface_);
    layer_ = nullptr;
    surface_ = nullptr;
    configured_ = false;
    if (display_) Flush();
}

void LayerSurface::Dispatch() {
    // The socket is readable: reading does not block.
    while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
    wl_display_read_events(display_);
    wl_display_dispatch_pending(display_);
    // A display error is permanent. Left enabled, the notifier could keep firing on the dead
    // socket.
    if (wl_display_get_error(display_) != 0) {
        // The compositor has gone or refused a request: nothing more is shown there.
        notifier_->setEnabled(false);
        return;
    }
    // The handlers may have queued requests, such as the acknowledgement of a configure, which
    // stay in the client's buffer until flushed.
    Flush();
}

void LayerSurface::Flush() { wl_display_flush(display_); }

// The acknowledgement must precede the commit made by Render. A 0 means that the client chooses:
// 1920 by 0 with height_ 30 becomes 1920 by 30.
void LayerSurface::Configured(std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    size_ = QSize(width ? static_cast<int>(width) : widget_->width(),
                  height ? static_cast<int>(height) : height_);
    configured_ = true;
    Render();
}

void LayerSurface::Closed() { Unmap(); }

// Joins a burst of paint events into one Render, run when control returns to the event loop.
// Before the first configure nothing is queued, as Configured renders by itself.
void LayerSurface::RenderSoon() {
    if (renderQueued_ || !configured_) return;
    renderQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        renderQueued_ = false;
        Render();
    });
}

// Hands out a released buffer of the current size or makes a new one; null when the shared memory
// cannot be had, and Render then skips the frame.
LayerSurface::Buffer* LayerSurface::FreeBuffer() {
    for (auto& buffer : buffers_)
        if (!buffer->busy && buffer->size == size_) return buffer.get();
    auto buffer = std::make_unique<Buffer>();
    // Four bytes a pixel: 1920 by 30 gives a stride of 7680 and 230400 bytes.
    const int stride = size_.width() * 4;
    buffer->bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size_.height());
    buffer->size = size_;
    const int fd = memfd_create("horae-layer", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(buffer->bytes)) == 0)
        buffer->data = mmap(nullptr, buffer->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // Also reached when ftruncate fails, since data then keeps its initial value.
    if (buffer->data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(buffer->bytes));
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, size_.width(), size_.height(), stride,
                                               WL_SHM_FORMAT_XRGB8888);
    // The pool and the descriptor can go at once: the wl_buffer and the mapping keep the memory
    // alive.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer->buffer, &Buffer::kListener, buffer.get());
    // Buffers of an old size go once the compositor has released them.
    std::erase_if(buffers_, [this](const auto& b) { return !b->busy && b->size != size_; });
    buffers_.push_back(std::move(buffer));
    // The vector holds pointers, so the address given here and to the listener stays valid when
    // the vector grows.
    return buffers_.back().get();
}

void LayerSurface::Render() {
    if (!configured_ || !surface_ || size_.isEmpty()) return;
    Buffer* buffer = FreeBuffer();
    if (!buffer) return;
    // The image wraps the shared memory without copying, so the widget paints straight into the
    // buffer. Its stride and pixel format must match those given to the pool.
    QImage image(static_cast<uchar*>(buffer->data), size_.width(), size_.height(),
                 size_.width() * 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    // render() sends paint events through eventFilter; without this flag every frame would queue
    // the next one, without end.
    rendering_ = true;
    widget_->render(&image);
    rendering_ = false;
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    wl_surface_damage(surface_, 0, 0, size_.width(), size_.height());
    // Attach and damage are only pending state; the commit applies them together.
    wl_surface_commit(surface_);
    buffer->busy = true;
    Flush();
}

// Qt sends paint events to each widget separately, so the filter has to sit on the whole tree of
// child widgets.
void LayerSurface::WatchChildren(QObject* object) {
    for (QObject* child : object->children()) {
        if (!child->isWidgetType()) continue;
        child->installEventFilter(this);
        WatchChildren(child);
    }
}

bool LayerSurface::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            if (watched == widget_) Map();
            break;
        case QEvent::Hide:
            if (watched == widget_) Unmap();
            break;
        case QEvent::Paint:
            // Qt painted the widget or a child of it: the surface shows the new picture.
            if (!rendering_) RenderSoon();
            break;
        case QEvent::ChildAdded:
            // A child may arrive with children of its own. Installing the same filter twice is
            // harmless, as Qt keeps one entry per filter object.
            if (auto* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
                child->installEventFilter(this);
                WatchChildren(child);
            }
            break;
        default:
            break;
    }
    // Events are only observed; returning true would keep them from the widgets.
    return false;
}

}  // namespace horae::platform
