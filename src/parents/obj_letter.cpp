/*
 * Opens a mail to support with a privacy statement already in its body. on_press() takes the text
 * from privacy_note(), which picks one of two language tables and, by the kids-store setting, the
 * wording for that variant. The text gets mail line breaks and is then encoded into a mailto link
 * for the system to open.
 */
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
// Pieces that privacy_note() joins in this order, with either the two _ads pieces or sent_kids.
// Their edges matter: kept has no full stop because one is added later, kept_ads therefore opens
// with a comma, and sent_ads and sent_kids open with a space as they run on from sent.
struct Note {
    const char *title, *kept, *kept_ads, *sent, *sent_ads, *sent_kids, *remove;
};
// Filled by position, so the strings must keep the order of Note's fields. With one left out the
// last field would be null, and adding a null pointer to a string is undefined.
const Note kRu{
    "Что Dialbee хранит и отправляет",
    "На устройстве: выбранный язык голоса и режим звуков, время игры и сыгранное сегодня, "
    "счётчик оценки, число запусков приложения, загруженные голосовые пакеты, «Наш голос» "
    "(цифры, записанные взрослым), последняя запись ребёнка (удаляется при каждом запуске)",
    ", случайный идентификатор устройства, метка для уведомлений и картинки рекламы наших "
    "приложений",
    "На сервер голосовых пакетов разработчика: язык голоса и названия загружаемых файлов "
    "голосовых пакетов.",
    " На сервер рекламы и уведомлений: название приложения и язык устройства (какую рекламу "
    "наших приложений показать), случайный идентификатор устройства с версией этой рекламы, а "
    "при каждом запуске — метка для уведомлений с идентификатором устройства, часовым поясом и "
    "языком; при получении уведомления — его номер с идентификатором устройства. В сервис "
    "аналитики: названия нескольких событий (ответ на вопрос для родителей, вход в этот раздел и "
    "его кнопки, первая запись, кнопки оценки, нажатие на рекламу) — ничего о ребёнке.",
    " Больше ничего: реклама не запрашивается, метка для уведомлений и идентификатор "
    "устройства не отправляются, аналитики нет.",
    "Как удалить: удалите данные приложения в настройках устройства (или удалите приложение); "
    "в версии для компьютера — его папку данных."};
// Matches kRu piece by piece, so a change of content in one belongs in the other too.
const Note kEn{
    "What Dialbee keeps and sends",
    "On this device: the chosen voice language and sound mode, the play time and what was "
    "played today, the rating counter, how often the app was started, downloaded voice packs, "
    "\"Our voice\" (the digits a grown-up recorded), the child's last recording (deleted at "
    "every start)",
    ", a random device identifier, the push notification token and the pictures of our apps' "
    "ads",
    "To the maker's voice-pack server: the voice language and the names of the voice-pack files "
    "the app downloads.",
    " To the maker's ads and push server: the app's name and the device's locale (which of our "
    "apps' ads to show), a random device identifier with the version of those ads, and at every "
    "start the push notification token with the device identifier, the time zone and the "
    "locale; when a notification arrives, its number with the device identifier. To the "
    "analytics service: the names of a few events (passing the parents' question, entering this "
    "corner and its buttons, the first recording, the rating's buttons, a press on an ad) — "
    "nothing about the child.",
    " Nothing else: no ads are asked for, no push notification token or device identifier is "
    "sent, no usage analytics.",
    "To remove it: clear the app's data in the device's settings (or uninstall the app); on a "
    "computer, delete its data folder."};
}  // namespace

std::string privacy_note(Game& g) {
    const Note& n = device_ru(g) ? kRu : kEn;
    const bool kids = g.settings.kids_store;
    // The title is made a std::string first because two plain character pointers cannot be added
    // with +.
    return std::string(n.title) + "\n\n" + n.kept + (kids ? "" : n.kept_ads) + ".\n\n" + n.sent +
           (kids ? n.sent_kids : n.sent_ads) + "\n\n" + n.remove;
}

void obj_letter::on_press() {
    analytics_event(g(), "Pressed_send_letter");
    snd(g(), "snd_click");
    // The letter starts with what the app keeps and sends, for the parent to read and ask
    // about.
    std::string body;
    // The leading newlines leave empty lines above the note. Mail bodies break lines with CR LF,
    // so each newline becomes that pair.
    for (char c : "\n\n\n" + privacy_note(g()))
        body += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Only the body is encoded, so the signs that divide the link's parts stay as they are.
    g().p.sys->open_url("mailto:" + g().settings.support_mail + "?body=" + url_encode(body));
}

}  // namespace db
