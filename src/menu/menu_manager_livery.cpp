// MenuManager's liveries: previewing and buying the built-in ones, the factory livery, the
// player's own picture, and the rim colour.
#include <charconv>
#include <string_view>

#include "media/snd_player.h"
#include "menu/gallery_picture.h"
#include "menu/keuangan.h"
#include "menu/menu_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/file_browser.h"
#include "platform/services/analytics.h"
#include "shared/stored_keys.h"

namespace lintas {

namespace {
// liveryPath builds names with this prefix and liveryOnShow takes them apart with it, so the two
// must keep sharing it.
constexpr std::string_view kLiveryPrefix = "Livery/Livery-";
}

std::string MenuManager::liveryPath(int nomor) { return std::string(kLiveryPrefix) + std::to_string(nomor); }

// Works back from the name of the body's texture to a livery number: "Livery/Livery-12" gives 12.
// A missing material or texture, or a name with another prefix, gives -1.
int MenuManager::liveryOnShow() const {
    const MaterialPtr* m = at(vehicleMaterial, ID);
    TexturePtr t = m && *m ? (*m)->mainTexture() : nullptr;
    if (!t || !t->name().starts_with(kLiveryPrefix)) return -1;
    std::string_view number = std::string_view(t->name()).substr(kLiveryPrefix.size());
    int nomor = -1;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), nomor);
    // The whole remainder has to be a number: "12b" stops before the end and an empty remainder is
    // a parse error, so both give -1.
    return error == std::errc() && end == number.data() + number.size() ? nomor : -1;
}

// What was bought stays bought: a vehicle that comes into the showroom in its factory livery (the
// game has just started) wears its livery again. A preview of this run, a picture or a reset stand.
void MenuManager::putBackBoughtLivery() {
    std::int32_t bought = keys::Livery(ID).read();
    const MaterialPtr* body = at(vehicleMaterial, ID);
    const TexturePtr* factory = at(vehicleLivery, ID);
    // Zero means no livery was bought. The body must still carry the factory texture, or none at
    // all when the list has no entry for this vehicle; any other texture is left in place.
    if (bought <= 0 || !body || !*body || (*body)->mainTexture() != (factory ? *factory : nullptr)) return;
    if (TexturePtr t = Texture::resource(liveryPath(bought))) putLivery(t, t);
}

// A null texture is passed on too, which is how ResetLivery clears the glass. Body and glass are
// checked separately, so a vehicle lacking one material still gets the other.
void MenuManager::putLivery(const TexturePtr& body, const TexturePtr& glass) {
    if (MaterialPtr* m = at(vehicleMaterial, ID); m && *m) (*m)->setMainTexture(body);
    if (MaterialPtr* m = at(kacaMaterial, ID); m && *m) (*m)->setMainTexture(glass);
}

// Only a preview: it changes the materials and remembers the number in LiveryNumber, which
// BeliLivery or the advert reward later stores for the vehicle.
void MenuManager::PasangLivery(int nomor) {
    sapi = liveryPath(nomor);
    if (TexturePtr t = Texture::resource(sapi))
        putLivery(t, t);
    else
        log::warning("No livery picture '" + sapi + "'; the vehicle keeps the livery it has");
    LiveryNumber = nomor;
    // The livery already stored for this vehicle needs no offer, so the shop panel is hidden for
    // it.
    if (nomor == keys::Livery(ID).read()) {
        log::info("Benar");
        show(LiveryShop, false);
    } else {
        show(LiveryShop, true);
    }
}

void MenuManager::BeliLivery() {
    Kucing = keys::Currency.read();
    // Unlike vehicles and parts, a livery needs more than its price.
    if (Kucing <= liveryPrice) {
        show(Shop, true);
        return;
    }
    keys::Livery(ID).write(LiveryNumber);
    Keuangan::DeductCurrency(liveryPrice);
    // The purchase replaces the player's own picture, which would otherwise cover it at the next
    // vehicle change.
    keys::Gambar(ID).erase();
}

void MenuManager::AdsLivery() {
    // Set before the advert is shown, so that the reward callback finds the flag however soon it
    // arrives.
    RewardedLivery = true;
    if (rewardedAd) rewardedAd->show();
}

void MenuManager::ResetLivery() {
    TexturePtr* factory = at(vehicleLivery, ID);
    // The factory livery is the body's colour; the glass goes back to its own, untextured.
    putLivery(factory ? *factory : nullptr, nullptr);
    // Zero makes putBackBoughtLivery skip this vehicle, so the reset lasts; a livery bought
    // earlier for it is forgotten.
    keys::Livery(ID).write(0);
    keys::Gambar(ID).erase();
    SndPlayer::playClick();
    Analytics::logEvent("reset_livery", "reset", "auto");
}

void MenuManager::CariGambarBody() {
    if (FileBrowser* browser = Engine::current().findComponent<FileBrowser>()) {
        std::string pictures = xdgUserDir("PICTURES");
        FileBrowserRequest request(FileBrowserPick::File, "Select a PNG image", pictures);
        FileBrowserSettings pngOnly;
        pngOnly.filters = {{"PNG images", {".png"}}};
        // Together with the filter this limits the browser to files ending in .png.
        pngOnly.allFiles = false;
        pngOnly.defaultFilter = ".png";
        pngOnly.quickLinks = {{"Pictures", pictures}, {"Home", xdgUserDir("HOME")}};
        request.settings = pngOnly;
        // The player picks a file some time after this method has returned, so the callback checks
        // that the menu still exists before using it.
        Ref<MenuManager> self(this);
        request.onPicked = [self](const std::string& path) {
            if (self) self->PasangGambar(path);
        };
        request.onCancelled = [] { log::info("Image path: "); };
        browser->open(std::move(request));
    } else {
        log::warning("MenuManager: the scene has no file browser to pick a picture with");
    }
    SndPlayer::playClick();
    Analytics::logEvent("browse_livery", "browse_livery", "auto");
}

bool MenuManager::PasangGambar(const std::string& path) {
    log::info("Image path: " + path);
    if (path.empty()) return false;
    TexturePtr body = loadGalleryPicture(path, ID, true);
    // An unreadable file yields the placeholder instead of null, so failure is recognised by
    // comparing texture names.
    bool read = body->name() != galleryPlaceholder()->name();
    // The glass gets a copy, so body and glass do not share one texture object.
    putLivery(body, body->copy());
    keys::Gambar(ID).write(path);
    return read;
}

// Does nothing without a stored picture, which leaves whatever putBackBoughtLivery or a preview
// put on the materials.
void MenuManager::ManagemenLivery() {
    if (!keys::Gambar(ID).exists()) return;
    TexturePtr body = loadGalleryPicture(keys::Gambar(ID).read(), ID, false);
    putLivery(body, body->copy());
}

void MenuManager::StartPaint() {
    if (!picker) {
        log::warning("MenuManager: no colour picker for the rims");
        return;
    }
    Ref<MenuManager> self(this);
    picker->onValueChanged.addListener(*this, [self](Color c) {
        if (!self) return;
        // ID is looked up when the colour changes, not when painting starts, so the paint goes to
        // the vehicle then on show. The colour is set on the material and not stored.
        if (MaterialPtr* m = self->at(self->vehicleRims, self->ID); m && *m) (*m)->setMainColor(c);
    });
}

}  // namespace lintas
