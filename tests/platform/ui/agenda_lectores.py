#!/usr/bin/python3
"""Independent readers of what the agenda writes, for its tests.

  rrule DTSTART RULE FROM TO   the starts of the rule in [FROM, TO) by python3-dateutil
  xlsx FILE                    the cells of the first sheet by python3-openpyxl, a row a line
  ics FILE                     the VEVENTs by python3-icalendar, one a line
Dates are written YYYY-MM-DD HH:MM; fields of a line are separated by tabs.
"""
import sys
from datetime import datetime, date


def when(v):
    if isinstance(v, datetime):
        return v.strftime('%Y-%m-%d %H:%M')
    if isinstance(v, date):
        return v.strftime('%Y-%m-%d')
    return str(v)


def rrule(dtstart, rule, desde, hasta):
    from dateutil.rrule import rrulestr
    iso = '%Y-%m-%dT%H:%M'
    r = rrulestr(rule, dtstart=datetime.strptime(dtstart, iso))
    a, b = datetime.strptime(desde, iso), datetime.strptime(hasta, iso)
    for d in r.between(a, b, inc=True):
        if d < b:
            print(when(d))


def xlsx(fichero):
    import openpyxl
    hoja = openpyxl.load_workbook(fichero).worksheets[0]
    for fila in hoja.iter_rows(values_only=True):
        print('\t'.join('' if c is None else str(c) for c in fila))


def ics(fichero):
    import icalendar
    with open(fichero, 'rb') as f:
        cal = icalendar.Calendar.from_ical(f.read())
    for ev in cal.walk('VEVENT'):
        campos = [str(ev.get('UID')), str(ev.get('SUMMARY', '')),
                  when(ev.decoded('DTSTART')), when(ev.decoded('DTEND'))]
        rr = ev.get('RRULE')
        campos.append(rr.to_ical().decode() if rr else '')
        ex = ev.get('EXDATE')
        lista = ex if isinstance(ex, list) else ([ex] if ex else [])
        campos.append(','.join(when(d.dt) for e in lista for d in e.dts))
        rid = ev.get('RECURRENCE-ID')
        campos.append(when(rid.dt) if rid else '')
        print('\t'.join(campos))


if __name__ == '__main__':
    orden = sys.argv[1]
    {'rrule': rrule, 'xlsx': xlsx, 'ics': ics}[orden](*sys.argv[2:])
