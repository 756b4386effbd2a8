#!/usr/bin/env bash
# What the demo library holds beyond its update file, which carries neither
# a recording's My Source and Status, nor tours, nor a concert's "Studio
# session" and "Interview" boxes:
# - two recordings are the collector's own (a My Source and an "Own" status),
#   one is wanted, so the Dates window's Own marks, the Statistics window and
#   the web listing have something to show;
# - the 1988 concerts from the Paradiso to Utrecht are the "First European
#   Tour" (a concert belongs to the tour whose dates cover it), so the
#   recorded concerts are on a tour;
# - the studio session, the radio session and the interview have their boxes
#   ticked;
# - the Rec, Own and MP3 marks are built again by the program itself.
#   scripts/demo-own.sh LIBRARY-FOLDER [GIGVAULT-CLI]
set -euo pipefail
dir=${1:?usage: scripts/demo-own.sh LIBRARY-FOLDER [GIGVAULT-CLI]}
cd "$(dirname "$0")/.."
cli=${2:-${BUILD_DIR:-build}/src/cli/gigvault-cli}
shopt -s nocaseglob nullglob
for lib in "$dir"/*.mdb; do
    case "${lib,,}" in */gvmodel.mdb) continue ;; esac
    sqlite3 "$lib" "
        INSERT INTO Status (Status) SELECT 'Own CD' WHERE NOT EXISTS
            (SELECT 1 FROM Status WHERE Status = 'Own CD');
        INSERT INTO Status (Status) SELECT 'Wanted' WHERE NOT EXISTS
            (SELECT 1 FROM Status WHERE Status = 'Wanted');
        INSERT INTO Type (Type) SELECT 'CD' WHERE NOT EXISTS (SELECT 1 FROM Type WHERE Type = 'CD');
        INSERT INTO Type (Type) SELECT 'CD-R' WHERE NOT EXISTS
            (SELECT 1 FROM Type WHERE Type = 'CD-R');
        UPDATE Recordings SET Status = 'Own CD', MyType = 'CD' WHERE Title = 'Live at the Paradiso';
        UPDATE Recordings SET Status = 'Own CD', MyType = 'CD-R' WHERE Title = 'Tivoli Nights';
        UPDATE Recordings SET Status = 'Wanted' WHERE Title = 'Demos and Rarities';

        INSERT INTO Tours ([Tour name], [Start date], [End date], Notes)
            SELECT 'First European Tour', '1988-02-12', '1988-02-20',
                   'Six nights in the Netherlands, Belgium and Germany.'
            WHERE NOT EXISTS (SELECT 1 FROM Tours WHERE [Tour name] = 'First European Tour');
        UPDATE Dates SET [Tour id] =
                (SELECT [ID Tour] FROM Tours WHERE [Tour name] = 'First European Tour')
            WHERE DateID BETWEEN 880212 AND 880220 AND [Tour id] IS NULL;

        UPDATE Dates SET Studio = -1
            WHERE Details LIKE 'Studio session%' OR Details LIKE '%radio session%';
        UPDATE Dates SET Interview = -1 WHERE Details LIKE 'Interview%';"
    "$cli" --dir "$dir" rebuild-flags "$lib" >/dev/null
done
