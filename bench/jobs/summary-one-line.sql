-- "Summary, one line": one row per recording and concert in date order,
-- with the times of the recording's tracks on that concert (of all its
-- tracks when it has none), songs that are gone left out.
PRAGMA cache_size = -16384; -- as the report sets it
SELECT d.[ID date], d.Day, d.Month, d.Year, d.Details, r.Title, r.[CD no], r.Vol, r.[of vols],
       r.TDT, r.Type, r.MyType, r.Status, r.Quality, r.[ID rec],
       CASE WHEN d.[ID date] IS NULL THEN
           (SELECT group_concat(rs.TT) FROM [Rec-Song] rs JOIN Songs s ON s.[ID song] = rs.[ID song]
            WHERE rs.[ID rec] = r.[ID rec])
       ELSE
           (SELECT group_concat(rs.TT) FROM [Rec-Song] rs
            JOIN [Rec-Date-Song] rds ON rds.[ID rds] = rs.[ID rs]
            JOIN Songs s ON s.[ID song] = rs.[ID song]
            WHERE rs.[ID rec] = r.[ID rec] AND +rds.[ID date] = d.[ID date])
       END
FROM Recordings r
LEFT JOIN [Rec-Dates] rd ON rd.[ID rec] = r.[ID rec]
LEFT JOIN Dates d ON rd.[ID date] = d.[ID date]
WHERE r.NoRept = 0
ORDER BY d.DateID, d.Details, r.Title, r.Vol, r.[ID rec], d.[ID date];
