-- The schedule store as shipped: both timetables of one plausible school day,
-- one row each, every time the text the bell checks compare ("hh:mm").
-- db_5_minot: assembly, seven 45-minute periods with five minutes between
-- them, and the noon prayer after the fifth.
CREATE TABLE "db_5_minot" (
  "1" TEXT, "2" TEXT, "3" TEXT, "4" TEXT, "5" TEXT, "6" TEXT, "7" TEXT, "8" TEXT,
  "9" TEXT, "10" TEXT, "11" TEXT, "12" TEXT, "13" TEXT, "14" TEXT, "15" TEXT, "16" TEXT);
INSERT INTO "db_5_minot" VALUES (
  '07:00', '07:15', '08:00', '08:05', '08:50', '08:55', '09:40', '09:45',
  '10:30', '10:35', '11:20', '11:45', '12:05', '12:50', '12:55', '13:40');

-- db_no_5: assembly, seven 45-minute periods back to back and a break of
-- half an hour after the third.
CREATE TABLE "db_no_5" (
  "1" TEXT, "2" TEXT, "3" TEXT, "4" TEXT, "5" TEXT, "6" TEXT, "7" TEXT, "8" TEXT, "9" TEXT, "10" TEXT);
INSERT INTO "db_no_5" VALUES (
  '07:00', '07:15', '08:00', '08:45', '09:30', '10:00', '10:45', '11:30', '12:15', '13:00');
