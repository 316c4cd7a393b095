#pragma once

#include <QString>

// What the text a broker page shows (browser::Node::shownText) says of the order just sent.
// Markup is never searched: a word in a tag, an attribute or a hidden block says nothing.
namespace broker {

// The code of the first refusal the broker names that the text holds: 2 "買付余力が不足して
// おります｡", 3 "売買単位が誤っております｡", 4 "該当する銘柄情報は見つかりませんでした。",
// 5 "預り残高が不足しているため"; 0 when it holds none of them. These four are the only
// words that say anything of the order beside the acceptance: notices, news, help texts and
// links on the same page never do.
int namedRefusal(const QString &shownText);

} // namespace broker
