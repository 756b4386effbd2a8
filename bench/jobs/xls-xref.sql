-- "XLS Xref": for every tour, its concerts, its songs, the set lists, the
-- songs recorded at each concert (own recordings apart) and the recordings
-- of each concert, the tours one after the other.
PRAGMA cache_size = -32768;
SELECT [ID Tour], [Tour name], [Start date] FROM Tours ORDER BY [Start date], [ID Tour];
SELECT d.[Tour id], d.[ID date], d.Day, d.Month, d.Year, d.Details FROM Dates d
WHERE d.[Tour id] IN (SELECT [ID Tour] FROM Tours) ORDER BY d.[Tour id], d.DateID, d.[ID date];
SELECT DISTINCT d.[Tour id], s.[ID song], s.[Song Title]
FROM Dates d JOIN Live l ON d.[ID date] = l.[ID date] JOIN Songs s ON l.[ID song] = s.[ID song]
WHERE d.[Tour id] IN (SELECT [ID Tour] FROM Tours)
ORDER BY d.[Tour id], s.[Song Title], s.[ID song];
SELECT d.[Tour id], l.[ID date], l.[ID song], s.[Song Title], l.[Concert no], l.[Medley no]
FROM Dates d JOIN Live l ON d.[ID date] = l.[ID date] JOIN Songs s ON l.[ID song] = s.[ID song]
WHERE d.[Tour id] IN (SELECT [ID Tour] FROM Tours)
ORDER BY d.[Tour id], l.[ID date], l.[Concert no], l.[Medley no], l.[ID live];
SELECT DISTINCT d.[Tour id], rds.[ID date], s.[ID song], s.[Song Title],
       (COALESCE(r.Status, '') LIKE 'Own%') AS own, d.DateID
FROM Dates d JOIN [Rec-Date-Song] rds ON rds.[ID date] = d.[ID date]
JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs] JOIN Songs s ON rs.[ID song] = s.[ID song]
JOIN Recordings r ON rs.[ID rec] = r.[ID rec]
WHERE d.[Tour id] IN (SELECT [ID Tour] FROM Tours)
ORDER BY d.[Tour id], own DESC, d.DateID, rds.[ID date], s.[Song Title], s.[ID song];
SELECT DISTINCT d.[Tour id], r.Title, r.Vol, r.[of vols], r.Status, r.[ID rec], rd.[ID date],
       d.DateID, (COALESCE(r.Status, '') LIKE 'Own%') AS own
FROM Dates d JOIN [Rec-Dates] rd ON rd.[ID date] = d.[ID date]
JOIN Recordings r ON rd.[ID rec] = r.[ID rec]
WHERE d.[Tour id] IN (SELECT [ID Tour] FROM Tours)
ORDER BY d.[Tour id], d.DateID, rd.[ID date], own DESC, r.Title, r.Vol, r.[ID rec];
