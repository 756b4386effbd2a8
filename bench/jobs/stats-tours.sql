-- statistics tours: per tour (by start date and name, then the concerts of
-- no tour) the concerts, those with a set list, the distinct songs played
-- and the concerts owned.
WITH owned AS (
    SELECT rd.[ID date] AS id FROM [Rec-Dates] rd JOIN Recordings r ON rd.[ID rec] = r.[ID rec]
    WHERE r.MyType <> ''
    UNION SELECT rds.[ID date] FROM [Rec-Date-Song] rds JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs]
    JOIN Recordings r ON rs.[ID rec] = r.[ID rec] WHERE r.MyType <> ''),
c AS (SELECT d.[ID date] AS id, COALESCE(t.[ID Tour], 0) AS g
      FROM Dates d LEFT JOIN Tours t ON t.[ID Tour] = d.[Tour id]),
played AS (SELECT l.[ID date] AS id, l.[ID song] AS song FROM Live l JOIN Songs s ON s.[ID song] = l.[ID song]),
per_group AS (SELECT c.g, COUNT(DISTINCT p.song) AS n FROM played p JOIN c ON c.id = p.id GROUP BY c.g),
withset AS (SELECT DISTINCT id FROM played),
figures AS (SELECT c.g, COUNT(*) AS concerts, SUM(c.id IN withset) AS sets,
                   COALESCE(per_group.n, 0) AS songs, SUM(c.id IN owned) AS owned
            FROM c LEFT JOIN per_group ON per_group.g = c.g GROUP BY c.g)
SELECT name, start, concerts, sets, songs, owned FROM (
    SELECT 0 AS k, t.[Start date] IS NULL AS n, t.[Start date] AS start, t.[Tour name] AS name,
           t.[ID Tour] AS id, f.concerts, f.sets, f.songs, f.owned
    FROM Tours t LEFT JOIN figures f ON f.g = t.[ID Tour]
    UNION ALL SELECT 1, 0, '', '(no tour)', 0, concerts, sets, songs, owned FROM figures WHERE g = 0)
ORDER BY k, n, start, name, id;
