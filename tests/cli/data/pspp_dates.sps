* Dates, date-times, times of day and a quarter as PSPP writes them: `pspp pspp_dates.sps`.
DATA LIST LIST /id (F8.0) positive (F8.0) negative (F8.0) day (DATE11) stamp (DATETIME20) clock (TIME8) quarter (QYR8) born (ADATE10).
BEGIN DATA
1 30 20 15-MAR-2024 "15-MAR-2024 10:30:05" 10:30:05 "1 Q 2024" 03/15/2024
2 31 21 29-FEB-1960 "01-JAN-1960 00:00:00" 23:59:59 "4 Q 1999" 12/31/1959
3 32 22 . . . . .
END DATA.
SAVE OUTFILE='pspp_dates.sav'.
