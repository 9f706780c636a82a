// SPDX-License-Identifier: MIT
#pragma once
// A widget shown as a surface of the compositor's top layer (layer-shell), where the program
// runs natively on Wayland: through a Wayland connection of its own, painted into shared
// memory from the widget, which never maps a window of its own. Qt offers no public way to give
// its own surfaces that role. Inside the window-manager room only.

#include <QImage>
#include <QObject>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;
class QWidget;
struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct wl_registry_listener;
struct zwlr_layer_surface_v1_listener;

namespace horae::platform {

class LayerSurface final : public QObject {
  public:
    // A surface along the top edge of the output, as wide as it and height px tall, whose
    // height other windows keep clear of, showing widget while it is visible; none when the
    // compositor offers no layer-shell (or no Wayland display answers).
    static LayerSurface* AlongTopEdge(QWidget* widget, int height);
    ~LayerSurface() override;

    // The size the compositor gave the surface (empty before its first configure).
    QSize Size() const { return size_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Buffer;
    LayerSurface(QWidget* widget, int height);
    bool Connect();
    void Map();
    void Unmap();
    void Dispatch();
    void Flush();
    void Configured(std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    void Closed();
    void RenderSoon();
    void Render();
    Buffer* FreeBuffer();
    void WatchChildren(QObject* object);

    static const ::wl_registry_listener kRegistryListener;
    static const ::zwlr_layer_surface_v1_listener kSurfaceListener;

    QWidget* widget_;
    int height_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* shell_ = nullptr;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    QSize size_;
    bool configured_ = false;
    bool renderQueued_ = false;
    bool rendering_ = false;
};

}  // namespace horae::platform
