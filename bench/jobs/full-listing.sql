-- "Full listing, title order": every recording by title with its concerts
-- and its tracks in track order (each with its song's title and the
-- concert it is linked to, if any).
PRAGMA cache_size = -32768;
SELECT r.Title, r.[CD no], r.Maker, r.Vol, r.[of vols], r.TDT, r.Type, r.MyType, r.Issue,
       r.Status, r.Notes, r.[ID rec], r.Quality,
       (SELECT group_concat(t, char(10)) FROM
           (SELECT printf('%s|%s|%s|%s|%s', rs.Track, rs.Medley, s.[Song Title], rs.TT,
                          rds.[ID date]) AS t
            FROM [Rec-Song] rs LEFT JOIN [Rec-Date-Song] rds ON rds.[ID rds] = rs.[ID rs]
            JOIN Songs s ON s.[ID song] = rs.[ID song]
            WHERE rs.[ID rec] = r.[ID rec] ORDER BY rs.Track, rs.Medley, rs.[ID rs])),
       (SELECT group_concat(t, char(10)) FROM
           (SELECT printf('%s|%s|%s|%s|%s', d.Day, d.Month, d.Year, d.Details, d.[ID date]) AS t
            FROM [Rec-Dates] rd JOIN Dates d ON rd.[ID date] = d.[ID date]
            WHERE rd.[ID rec] = r.[ID rec] ORDER BY d.DateID, d.[ID date]))
FROM Recordings r
WHERE r.NoRept = 0
ORDER BY r.Title, r.Vol, r.[ID rec];
