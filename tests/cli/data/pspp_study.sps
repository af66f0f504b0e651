* This study in PSPP syntax: `pspp pspp_study.sps` writes both fixtures beside it.
DATA LIST LIST /id depression anxiety stress (F8.0) gender (A1) note (A6).
BEGIN DATA
1 3 4 5 F first
2 21 9 7 M second
3 99 2 3 F third
4 0 2 4 M fourth
5 12 3 5 F fifth
6 21 21 2 M sixth
7 98 4 5 F a
8 2 9 7 M b
9 3 2 3 F c
10 4 2 4 M d
11 5 3 5 F e
12 6 21 2 M f
END DATA.
VALUE LABELS depression 0 'No symptoms' 21 'Maximum' 98 'Refused' 99 'Not answered' /gender 'F' 'Frau' 'M' 'Mann'.
MISSING VALUES depression (98, 99).
SAVE OUTFILE='pspp_study.sav' /UNCOMPRESSED.
SAVE OUTFILE='pspp_study_compressed.sav' /COMPRESSED.
