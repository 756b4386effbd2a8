/*
 * Validates a date panel box by box and turns the first bad box into a refusal naming that box, so
 * the caller can show the message and put the focus back there; the database overload only
 * supplies the Details column size.
 */
#include "concerts/DateChecks.h"

#include "store/Database.h"
#include "store/Schema.h"

namespace gv {

namespace {

// Every refusal shares the title "Operation cancelled!"; only the message and the box to refocus
// vary.
DatePanelCheck refuse(std::string message, DateBox box) {
    return DatePanelCheck{Status::failure(std::move(message), "Operation cancelled!"), box};
}

} // namespace

DatePanelCheck CheckDatePanel(DatePanel& panel, int detailsSize, std::string_view user1Caption,
                              std::string_view user2Caption) {
    if (!CheckDay(panel.parts.day)) return refuse("Day must be a number, 0-31!", DateBox::Day);
    if (!CheckMonth(panel.parts.month))
        return refuse("Month must be in form Jan, Feb, Mar, ..., or blank if not known.",
                      DateBox::Month);
    if (!CheckYear(panel.parts.year))
        return refuse("Year must be in range 1900-2099!", DateBox::Year);
    // The Details limit comes from the caller (the declared column size in the other overload),
    // unlike the fixed limits below.
    if (utf8Length(panel.details) > std::size_t(detailsSize))
        return refuse("Details field too long, please truncate!", DateBox::Details);
    // Both user-field messages share this tail after their own caption, e.g. a caption "X" gives
    // "X field too long, please truncate to 5 characters!".
    const std::string tail = " field too long, please truncate to 5 characters!";
    if (utf8Length(panel.user1) > kUserFieldLimit)
        return refuse(std::string(user1Caption) + tail, DateBox::User1);
    if (utf8Length(panel.user2) > kUserFieldLimit)
        return refuse(std::string(user2Caption) + tail, DateBox::User2);
    if (utf8Length(panel.notes) > std::size_t(kMemoLimit))
        return refuse("Notes fields is too long, please truncate!", DateBox::Notes);
    // A default-built check is what callers get when every box passes.
    return {};
}

DatePanelCheck CheckDatePanel(Database& db, DatePanel& panel, std::string_view user1Caption,
                              std::string_view user2Caption) {
    // A database error while reading the column size becomes a refusal with DateBox::None, so no
    // box gets the focus.
    return guardedWith(
        [](const DbError& e) {
            return DatePanelCheck{dbFailure(e), DateBox::None};
        },
        [&] {
            return CheckDatePanel(panel, db.columnSize("Dates", "Details"), user1Caption,
                                  user2Caption);
        });
}

} // namespace gv
