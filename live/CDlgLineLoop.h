// The player's channel carousel (dialog 158): up to eight recommended live
// channels as tiles, loaded once per run by CarouselLoader and laid out in
// two rows. A tile's press starts its channel through the player.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "CarouselLoader.h"
#include "PlayRecords.h"
#include "Window.h"

class CLiveItemShow;

class CDlgLineLoop : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kDialogId = 158;
    // Posted by the loader's thread when its entries are complete.
    static constexpr unsigned kLoadedMessage = zavo::WM_USER + 158;
    // A carousel that shows no tile loads again when shown, at most this often.
    static constexpr std::chrono::minutes kReloadSpacing{5};

    // player receives UM_PLAYER_PLAY_CAROUSEL; apiHost empty takes the settings' host.
    CDlgLineLoop(QWidget* parent, zavo::WindowHandle player, std::string apiHost = {});
    ~CDlgLineLoop() override;

    // The steady clock behind the reload spacing; tests move it on.
    void SetClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock) {
        clock_ = std::move(clock);
    }

    int Count() const { return count_; }
    bool Loaded() const { return loaded_; }
    // Tiles whose picture decoded at the last layout; 0 makes the carousel load again.
    int ShownTiles() const { return shownTiles_; }
    const CarouselEntry& Slot(int i) const { return slots_[i]; }
    CLiveItemShow* Tile(int i) const { return tiles_[i]; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void StartLoader();
    void OnLoaded();
    void Layout();

    zavo::WindowHandle player_;
    std::string apiHost_;
    char stamp_[zavo::kStampSize] = {};
    CarouselEntry slots_[zavo::kCarouselSlots] = {};
    int count_ = 0;
    int shownTiles_ = 0;
    bool loaded_ = false;
    std::array<CLiveItemShow*, zavo::kCarouselSlots> tiles_{};
    std::unique_ptr<zavo::CarouselLoader> loader_;
    std::chrono::steady_clock::time_point startedAt_{};
    std::function<std::chrono::steady_clock::time_point()> clock_ = std::chrono::steady_clock::now;
};
