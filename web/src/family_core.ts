// What the core answers about a family's children, typed: a child's
// history as the desktop's history shows it, the details' boxes read, a
// visit typed in later checked, the words of the questions. Every text here
// comes from the core.
import type { Core, Details } from './core.js';
import type { ChildKey } from './records.js';

export interface HistoryCell { text: string; tip?: string; colour?: string; fell?: boolean }
export interface HistoryAnswer {
  heads: string[];
  rows: { date: string; cells: HistoryCell[] }[];
  target: string;
  notes: string[];
  unread: string;
}
export type DetailsAnswer =
  | { refused: string }
  | (Details & { refused?: undefined });
export interface DetailsBoxes { weeks: string; days: string; father: string; mother: string }
export interface FamilyWords {
  hint: string;
  names: string[];
  saveAnyway: string;
  saveAnywayAnswer: string;
  replace: string;
  deleteVisit: string;
  deleteChild: string;
}
export type VisitAnswer =
  | { problem: string }
  | { problem?: undefined; date: string; measures: string[]; warnings: string[]; refusal: string;
      sameDayQuestion: string; sameDayKept: string; sameDayRefusal: string; saved: string };
export interface ChildWords { label: string; child: string; visit?: string }

const NONE: Details = { gestation: '', father: null, mother: null };

export function history(core: Core, visitsCsv: string, set: string, method: string, today: string,
                        details: Details = NONE): HistoryAnswer {
  return JSON.parse(core.ask('tv_history', ['string', 'string', 'string', 'string', 'string', 'number', 'number'],
                             [visitsCsv, set, method, today, details.gestation, details.father ?? NaN, details.mother ?? NaN]));
}

export function readDetails(core: Core, weeks: string, days: string, father: string, mother: string): DetailsAnswer {
  return JSON.parse(core.ask('tv_details', ['string', 'string', 'string', 'string'], [weeks, days, father, mother]));
}

export function detailsBoxes(core: Core, details: Details): DetailsBoxes {
  return JSON.parse(core.ask('tv_details_boxes', ['string', 'number', 'number'],
                             [details.gestation, details.father ?? NaN, details.mother ?? NaN]));
}

export function familyWords(core: Core): FamilyWords {
  return JSON.parse(core.ask('tv_family_words', [], []));
}

// The measures in the entry form's order: weight, height, sitting height, head, chest.
export function checkVisit(core: Core, child: ChildKey, date: string, measures: string[], today: string): VisitAnswer {
  return JSON.parse(core.ask('tv_visit_entry', Array(10).fill('string'),
                             [child.name, child.sex, child.birth, date, ...measures, today]));
}

export function childWords(core: Core, child: ChildKey, visits: number, date = ''): ChildWords {
  return JSON.parse(core.ask('tv_delete_questions', ['string', 'string', 'string', 'number', 'string'],
                             [child.name, child.sex, child.birth, visits, date]));
}
