/*
 * Writes the Info and InfoPic sections of an update file to the library. first picks the record to
 * start at, and record sends each record to its reader by section. Each reader refuses a record
 * holding control characters, matches it to the library by title, and adds it in its own
 * RecordWrite when the library lacks it and the user agrees. Questions, the log and the added
 * count all go through the Importer.
 */
#include "exchange/ImportInfo.h"

namespace gv::importer {

int InfoSections::first(Section s, int count) {
    return s == Section::InfoPic ? firstInfoPic(count) : 1;
}

void InfoSections::record(Section s, int n, SectionOutcome& out) {
    if (s == Section::Info) return infoRecord(n, out);
    return infoPicRecord(n, out);
}

// ---------------------------------------------------------------- Info

void InfoSections::infoRecord(int n, SectionOutcome& out) {
    Field title = in_.next(), notes = in_.next();
    if (read_.refuseControl(n, {&title, &notes})) return;
    read_.fit(n, title, "Info", "Title");
    // The title is looked up, and the user asked, only when imp_.empty(Section::Info) is false;
    // otherwise every record is added as read, with no look-up.
    if (!imp_.empty(Section::Info)) {
        int64_t id = match_.findInfo(title.text);
        // The second look-up uses the apostrophe-escaped title, and only when the title holds an
        // apostrophe.
        if (id < 0 && title.text.find('\'') != std::string::npos)
            id = match_.findInfo(EscapeApostrophes(title.text));
        if (id >= 0) return;
        if (!imp_.askAdd(title.text + " ... not found.  Select Add or Skip.")) {
            imp_.log(std::to_string(n) + "  No Info added:  " + title.text);
            return;
        }
    }
    // The write and its log line both come after RecordWrite is opened, and the "added" line and
    // count only after commit.
    Importer::RecordWrite w(imp_);
    imp_.take(imp_.concerts.addInfo(title.asStored(), notes.asStored()));
    w.commit();
    imp_.log(std::to_string(n) + "  Info added:  " + title.text, true);
    imp_.added(out);
}

// ---------------------------------------------------------------- InfoPic

int InfoSections::firstInfoPic(int count) {
    // count + 1 lies past the last record; e.g. with 12 records it returns 13. So with no Info
    // rows at all, no InfoPic record is read.
    return imp_.libraryHasRows("Info") ? 1 : count + 1;
}

void InfoSections::infoPicRecord(int n, SectionOutcome& out) {
    Field title = in_.next(), picture = in_.next();
    if (read_.refuseControl(n, {&title, &picture})) return;
    // A picture must be a bare file name, and one too long for its column is skipped, not
    // shortened, because a shorter name would point to another file.
    if (!IsBareFileName(picture.text)) return imp_.log(RecordReader::refusedName(n, picture));
    if (read_.fileNameTooLong(n, picture, "InfoPic", "Picture")) return;
    // The title is shortened without a log line, the same way infoRecord stored it, so a title
    // longer than the column still finds its row.
    read_.fitKey(title, "Info", "Title");
    int64_t info = match_.findInfo(title.text);
    if (info < 0) {
        imp_.log(std::to_string(n) + "  " + title.text + ": not found in Info table!");
        return;
    }
    // A pair of info item and picture that is already present is passed over silently, without a
    // question or a log line.
    if (!imp_.empty(Section::InfoPic)) {
        if (imp_.exists("SELECT 1 FROM InfoPic WHERE [ID info] = ? AND Picture = ? LIMIT 1", info,
                        picture.text))
            return;
        if (!imp_.askAdd("Add Info Picture for " + title.text + ".  Select Add or Skip.")) {
            imp_.log(std::to_string(n) + "  No Info Picture added for:  " + title.text);
            return;
        }
    }
    Importer::RecordWrite w(imp_);
    imp_.take(imp_.concerts.addInfoPicture(info, picture.text));
    w.commit();
    imp_.log(std::to_string(n) + "  Info Picture added for:  " + title.text, true);
    imp_.added(out);
}

} // namespace gv::importer
