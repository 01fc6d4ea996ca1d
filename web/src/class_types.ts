// The class check's answers as the core writes them (web/wasm/class_json.h):
// every word and figure comes from the core; the page only lays them out.

export interface ClassChildRow {
  line: number;
  attention: boolean;
  cells: string[];   // in the order of ClassResult.headers
  tints: string[];   // "#rrggbb" for a grade cell, "" for none
}

export interface BadRow { place: string; name: string; error: string }

export interface ClassSummaryTable {
  headers: string[];
  rows: string[][];
  definitions: string[];
}

export interface ClassResult {
  error?: string;     // the file as a whole could not be read: why
  workbook: boolean;
  set: string;
  status: string;
  attention: number;
  headers: string[];
  titles: string[];
  children: ClassChildRow[];   // those who need attention first
  badHeaders: string[];
  bad: BadRow[];
  summary?: ClassSummaryTable;
}

// What the page asks the class worker: a roster's bytes, read and graded
// under a set and method, as the class ('class') or as its CSV file ('csv').
export interface ClassRequest {
  id: number;
  kind: 'class' | 'csv';
  bytes: ArrayBuffer;
  set: string;
  method: string;
  today: string;      // YYYY-MM-DD, for a roster line without a measurement date
}

// The worker's answer: the core's text (the class), a file's bytes (the
// CSV), or that the module failed (it ran out of memory, or could not be
// fetched).
export type ClassReply = { id: number; text: string } | { id: number; file: ArrayBuffer } | { id: number; failed: true };
