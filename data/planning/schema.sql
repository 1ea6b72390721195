-- The planner database as delivered: the three tables and their rows.
-- The program only reads and writes rows; it never creates or alters a table.

-- One row per job. Dates are day serials (1 Jan 2000 is 1721060) with the
-- start and payment dates also kept as year, month and day.
CREATE TABLE tblPlanning (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,  -- never reused, so a deleted job's id stays gone
    TipoLavoro     TEXT CHECK (length(TipoLavoro) <= 100),
    Inizio_AAAA    INTEGER,
    Inizio_MM      INTEGER,
    Inizio_GG      INTEGER,
    Inizio         INTEGER,
    Fine           INTEGER,
    Durata         INTEGER,
    Lavoratore     TEXT CHECK (length(Lavoratore) <= 100),
    Colore         TEXT,
    Descrizione    TEXT CHECK (length(Descrizione) <= 512),
    Pagamento      INTEGER,
    Pagamento_AAAA INTEGER,
    Pagamento_MM   INTEGER,
    Pagamento_GG   INTEGER,
    Somma          NUMERIC,  -- hundredths
    Valuta         TEXT,
    Pagato         INTEGER,
    Allarme        INTEGER,
    Priorita       INTEGER
);

-- Row 1: bFirst 0 while the planner's first run is pending.
CREATE TABLE tblVersion (
    ID     INTEGER PRIMARY KEY,
    bFirst INTEGER
);
INSERT INTO tblVersion (ID, bFirst) VALUES (1, 0);

-- Row 1: the planner login, empty until it is set.
CREATE TABLE tblPrivacy (
    ID       INTEGER PRIMARY KEY,
    Utente   TEXT,
    Pass     TEXT,
    Domanda  TEXT,
    Risposta TEXT
);
INSERT INTO tblPrivacy (ID, Utente, Pass, Domanda, Risposta) VALUES (1, '', '', '', '');
