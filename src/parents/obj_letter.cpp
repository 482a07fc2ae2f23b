#include "parents/obj_letter.h"

#include "core/texts.h"
#include "core/util.h"
#include "parents/obj_other.h"
#include "platform/url.h"

namespace db {

void obj_letter::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_letter");
    frame = static_cast<float>(loc_ind(g()));
}

namespace {
struct Note {
    const char *title, *kept, *kept_ads, *sent, *sent_ads, *sent_kids, *remove;
};
const Note kRu{
    "Что Dialbee хранит и отправляет",
    "На устройстве: выбранный язык голоса и режим звуков, счётчик оценки, число запусков "
    "приложения, загруженные голосовые пакеты, последняя запись ребёнка (удаляется при "
    "каждом запуске)",
    ", случайный идентификатор устройства, метка для уведомлений и картинки рекламы наших "
    "приложений",
    "На серверы разработчика: выбранный язык голоса (серверу голосовых пакетов); ",
    "идентификатор устройства, название приложения, язык и часовой пояс устройства, метка для "
    "уведомлений (серверу рекламы и уведомлений).",
    "метка для уведомлений, название приложения, язык и часовой пояс устройства (серверу "
    "уведомлений). Идентификатор устройства не отправляется, реклама не запрашивается.",
    "Как удалить: удалите данные приложения в настройках устройства (или удалите приложение); "
    "в версии для компьютера — его папку данных."};
const Note kEn{
    "What Dialbee keeps and sends",
    "On this device: the chosen voice language and sound mode, the rating counter, how often "
    "the app was started, downloaded voice packs, the child's last recording (deleted at every "
    "start)",
    ", a random device identifier, the push notification token and the pictures of our apps' "
    "ads",
    "To the maker's servers: the chosen voice language (voice-pack server); ",
    "the device identifier, the app's name, the device's locale and time zone, the push "
    "notification token (ads and push server).",
    "the push notification token, the app's name, the device's locale and time zone (push "
    "server). No device identifier is sent and no ads are asked for.",
    "To remove it: clear the app's data in the device's settings (or uninstall the app); on a "
    "computer, delete its data folder."};
}  // namespace

std::string privacy_note(Game& g) {
    const Note& n = device_ru(g) ? kRu : kEn;
    const bool kids = g.settings.kids_store;
    return std::string(n.title) + "\n\n" + n.kept + (kids ? "" : n.kept_ads) + ".\n\n" + n.sent +
           (kids ? n.sent_kids : n.sent_ads) + "\n\n" + n.remove;
}

void obj_letter::on_press() {
    analytics_event(g(), "Pressed_send_letter");
    snd(g(), "snd_click");
    // The letter starts with what the app keeps and sends, for the parent to read and ask
    // about.
    std::string body;
    for (char c : "\n\n\n" + privacy_note(g()))
        body += c == '\n' ? std::string("\r\n") : std::string(1, c);
    g().p.sys->open_url("mailto:" + g().settings.support_mail + "?body=" + url_encode(body));
}

}  // namespace db
