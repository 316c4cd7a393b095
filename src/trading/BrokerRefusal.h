#pragma once

#include <QString>

// What the text a broker page shows (browser::Node::shownText) says of the order just sent.
// Markup is never searched: a word in a tag, an attribute or a hidden block says nothing.
namespace broker {

// The code of the first refusal the broker names that the text holds: 2 "買付余力が不足して
// おります｡", 3 "売買単位が誤っております｡", 4 "該当する銘柄情報は見つかりませんでした。",
// 5 "預り残高が不足しているため"; 0 when it holds none of them.
int namedRefusal(const QString &shownText);

// Whether the text says that this order was refused or failed: a named refusal, or a
// sentence that reports, as something that has happened, that the order was not taken
// ("ご注文を承ることができませんでした。") or that an error came up ("システムエラーが発生
// しました。", "注文エラー" as a heading). A rule stated in the present tense ("※約定後の訂
// 正・取消はできません。"), a condition ("エラーが表示された場合は…"), a quotation and a
// menu's or a link's words ("エラー時のお問い合わせ") report nothing of this order.
bool saysRefused(const QString &shownText);

} // namespace broker
