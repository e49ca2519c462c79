#!/usr/bin/python3
"""Reference values from python-stdnum for the identity-number and bank-account checks.

Prints one case per line, fields separated by "|":
  DNI|number|valid (0/1)|check letter
  NIE|number|valid|check letter
  CIF|number without check|digit check|letter check
  CCC|20 digits|valid|check digits
  IBAN|ccc|whole IBAN
  IBANOK|24 characters|valid
"""
import random
import sys

from stdnum import iban
from stdnum.es import ccc, cif, dni, nie

LETRAS = 'TRWAGMYFPDXBNJZSQVHLCKE'
rnd = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 104)


def digitos(n):
    return ''.join(rnd.choice('0123456789') for _ in range(n))


def otra(c, alfabeto):
    return rnd.choice([x for x in alfabeto if x != c])


for _ in range(100):
    n = digitos(8)
    c = dni.calc_check_digit(n)
    for given in (c, otra(c, LETRAS)):
        print('DNI|%s|%d|%s' % (n + given, dni.is_valid(n + given), c))

for _ in range(100):
    n = rnd.choice('XYZ') + digitos(7)
    c = nie.calc_check_digit(n)
    for given in (c, otra(c, LETRAS)):
        print('NIE|%s|%d|%s' % (n + given, nie.is_valid(n + given), c))

for _ in range(100):
    n = rnd.choice('ABCDEFGHJPQRS') + digitos(7)
    d = cif.calc_check_digits(n)
    print('CIF|%s|%s|%s' % (n, d[0], d[1]))

for _ in range(20):
    n = rnd.choice('NUVW') + digitos(7)
    d = cif.calc_check_digits(n)
    print('CIF|%s|%s|%s' % (n, d[0], d[1]))

for _ in range(100):
    n = digitos(20)
    if rnd.random() < 0.5:
        n = n[:8] + ccc.calc_check_digits(n) + n[10:]
    print('CCC|%s|%d|%s' % (n, ccc.is_valid(n), ccc.calc_check_digits(n)))

for _ in range(100):
    n = digitos(20)
    whole = ccc.to_iban(n)
    print('IBAN|%s|%s' % (n, whole))
    wrong = whole[:2] + '%02d' % ((int(whole[2:4]) + rnd.randint(1, 96)) % 97) + whole[4:]
    for x in (whole, wrong):
        print('IBANOK|%s|%d' % (x, iban.is_valid(x, check_country=False)))
