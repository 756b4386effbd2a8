-- "Text Xref": every concert in date order, the songs of its set list and
-- the songs recorded at it with the recordings holding them, each concert's
-- rows looked up by its key as the report does (CROSS JOIN keeps Dates outer).
PRAGMA cache_size = -32768;
SELECT d.Day, d.Month, d.Year, d.Details, d.[ID date] FROM Dates d ORDER BY d.DateID, d.[ID date];
SELECT DISTINCT d.[ID date], l.[ID song], s.[Song Title]
FROM Dates d CROSS JOIN Live l ON l.[ID date] = d.[ID date] CROSS JOIN Songs s ON l.[ID song] = s.[ID song]
ORDER BY d.DateID, d.[ID date], s.[Song Title], l.[ID song];
SELECT DISTINCT d.[ID date], rs.[ID song], s.[Song Title], r.Title, r.[CD no]
FROM Dates d CROSS JOIN [Rec-Date-Song] rds ON rds.[ID date] = d.[ID date]
CROSS JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs]
CROSS JOIN Songs s ON s.[ID song] = rs.[ID song]
LEFT JOIN Recordings r ON rs.[ID rec] = r.[ID rec]
ORDER BY d.DateID, d.[ID date], s.[Song Title], rs.[ID song], r.Title, r.[CD no];
