-- statistics years: per year (unknown years last) the concerts, those with
-- a set list, the distinct songs played and the concerts owned (a
-- recording with a My Source holds them or a track linked to them).
WITH owned AS (
    SELECT rd.[ID date] AS id FROM [Rec-Dates] rd JOIN Recordings r ON rd.[ID rec] = r.[ID rec]
    WHERE r.MyType <> ''
    UNION SELECT rds.[ID date] FROM [Rec-Date-Song] rds JOIN [Rec-Song] rs ON rds.[ID rds] = rs.[ID rs]
    JOIN Recordings r ON rs.[ID rec] = r.[ID rec] WHERE r.MyType <> ''),
c AS (SELECT [ID date] AS id, CASE WHEN Year BETWEEN 1 AND 9999 THEN Year ELSE 0 END AS g FROM Dates),
played AS (SELECT l.[ID date] AS id, l.[ID song] AS song FROM Live l JOIN Songs s ON s.[ID song] = l.[ID song]),
per_group AS (SELECT c.g, COUNT(DISTINCT p.song) AS n FROM played p JOIN c ON c.id = p.id GROUP BY c.g),
withset AS (SELECT DISTINCT id FROM played)
SELECT c.g, COUNT(*), SUM(c.id IN withset), COALESCE(per_group.n, 0), SUM(c.id IN owned)
FROM c LEFT JOIN per_group ON per_group.g = c.g
GROUP BY c.g ORDER BY c.g = 0, c.g;
