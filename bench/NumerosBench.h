#pragma once
// The numbers 0..49,999 (column I of N) from five digits crossed, to put before an
// INSERT ... SELECT ... FROM N. Dialect 1 computes sums in floating point, so the whole
// numbers are cast back.
namespace bench {
inline constexpr const char *kDigitos =
    "WITH D AS (SELECT 0 AS X FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE "
    "UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE "
    "UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE "
    "UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE "
    "UNION ALL SELECT 8 FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE), "
    "N AS (SELECT CAST(A.X + 10 * B.X + 100 * C.X + 1000 * E.X + 10000 * F.X AS INTEGER) AS I "
    "FROM D A, D B, D C, D E, D F WHERE F.X < 5) ";
}  // namespace bench
