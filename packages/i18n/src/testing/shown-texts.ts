import ts from "typescript";

/** A text that reaches `t()`, with the place where it is written. */
export interface ShownText {
  readonly text: string;
  readonly where: string;
}

export interface ShownTexts {
  readonly texts: readonly ShownText[];
  /** Places where a value reaches `t()` along a path this reader cannot follow; each needs a look. */
  readonly blind: readonly string[];
}

type Declared = ts.SignatureDeclaration & { readonly body?: ts.Node | undefined };

/**
 * Every text that the code hands to the translation function declared in `translateFile`: literal calls, and also
 * texts that travel there through constants, constant tables and their properties, helper parameters, function
 * results and the translation function passed on as a parameter. A value that comes only from outside data (a
 * property no code ever fills with a literal) yields nothing and is not blind.
 */
export function findShownTexts(program: ts.Program, files: readonly string[], translateFile: string): ShownTexts {
  const checker = program.getTypeChecker();
  const sources = files.map((file) => program.getSourceFile(file)).filter((source) => source !== undefined);
  const texts = new Map<string, ShownText>();
  const blind = new Set<string>();

  const where = (node: ts.Node): string => {
    const source = node.getSourceFile();
    const { line } = source.getLineAndCharacterOfPosition(node.getStart(source));
    return `${source.fileName}:${line + 1}`;
  };
  const markBlind = (node: ts.Node): void => {
    blind.add(`${where(node)}: ${node.getText().replace(/\s+/g, " ").slice(0, 80)}`);
  };
  const symbolOf = (node: ts.Node): ts.Symbol | undefined => {
    const symbol = checker.getSymbolAtLocation(node);
    return symbol && symbol.flags & ts.SymbolFlags.Alias ? checker.getAliasedSymbol(symbol) : symbol;
  };

  // One pass over the code: calls, object literals and JSX attributes, looked up later by what they target.
  const calls: ts.CallExpression[] = [];
  const identifiers: ts.Identifier[] = [];
  const filledBy = new Map<ts.Declaration, ts.Expression[]>();
  const loose: { name: string; value: ts.Expression; literal: ts.ObjectLiteralExpression }[] = [];
  const fill = (member: ts.Symbol | undefined, value: ts.Expression): void => {
    for (const declaration of member?.declarations ?? []) {
      filledBy.set(declaration, [...(filledBy.get(declaration) ?? []), value]);
    }
  };
  const visit = (node: ts.Node): void => {
    if (ts.isCallExpression(node)) calls.push(node);
    else if (ts.isIdentifier(node)) identifiers.push(node);
    else if (ts.isObjectLiteralExpression(node)) {
      const target = checker.getContextualType(node);
      const targets = target?.isUnion() ? target.types : target ? [target] : [];
      for (const property of node.properties) {
        if (!ts.isPropertyAssignment(property) && !ts.isShorthandPropertyAssignment(property)) continue;
        const value = ts.isPropertyAssignment(property) ? property.initializer : property.name;
        const name = ts.isIdentifier(property.name) || ts.isStringLiteral(property.name) ? property.name.text : "";
        const members = targets.map((type) => type.getProperty(name));
        // A literal handed through a generic call (Object.freeze) is typed as itself: matched later by shape.
        const anchored = members.some((member) =>
          member?.declarations?.some((declaration) => !ts.isObjectLiteralExpression(declaration.parent)),
        );
        if (anchored) members.forEach((member) => fill(member, value));
        else loose.push({ name, value, literal: node });
      }
    } else if (ts.isJsxAttribute(node) && node.initializer) {
      const value = ts.isJsxExpression(node.initializer) ? node.initializer.expression : node.initializer;
      if (value) fill(checker.getSymbolAtLocation(node.name), value);
    }
    ts.forEachChild(node, visit);
  };
  for (const source of sources) visit(source);

  const declarationOf = (callee: ts.Expression): Declared | undefined => {
    for (const declaration of symbolOf(callee)?.declarations ?? []) {
      if (ts.isFunctionLike(declaration)) return declaration;
      if (ts.isVariableDeclaration(declaration) && declaration.initializer) {
        const value = skipWrappers(declaration.initializer);
        if (ts.isArrowFunction(value) || ts.isFunctionExpression(value)) return value;
      }
    }
    return undefined;
  };
  const callsTo = (fn: Declared): ts.CallExpression[] => calls.filter((call) => declarationOf(call.expression) === fn);

  // The translation function, and every parameter it is handed to as an argument.
  const translators = new Set<ts.Symbol>();
  for (const source of sources.filter((source) => source.fileName === translateFile)) {
    for (const statement of source.statements) {
      if (ts.isFunctionDeclaration(statement) && statement.name?.text === "t") {
        const symbol = checker.getSymbolAtLocation(statement.name);
        if (symbol) translators.add(symbol);
      }
    }
  }
  for (let grew = true; grew;) {
    grew = false;
    for (const id of identifiers) {
      const symbol = symbolOf(id);
      if (!symbol || !translators.has(symbol) || !isValueUse(id)) continue;
      const parent = skipWrappersUp(id);
      if (ts.isCallExpression(parent.parent) && parent.parent.expression === parent) continue;
      const handed = parameterTaking(parent, declarationOf);
      const alias = handed ?? (ts.isVariableDeclaration(parent.parent) ? parent.parent.name : undefined);
      const aliasSymbol = alias && ts.isIdentifier(alias) ? checker.getSymbolAtLocation(alias) : undefined;
      if (!aliasSymbol) markBlind(parent);
      else if (!translators.has(aliasSymbol)) {
        translators.add(aliasSymbol);
        grew = true;
      }
    }
  }

  const isTranslation = (node: ts.Expression): boolean => {
    const symbol = ts.isCallExpression(node) ? symbolOf(node.expression) : undefined;
    return symbol !== undefined && translators.has(symbol);
  };

  const seen = new Set<ts.Node>();
  const resolve = (node: ts.Expression): void => {
    const expression = skipWrappers(node);
    if (seen.has(expression)) return;
    seen.add(expression);
    if (ts.isStringLiteral(expression) || ts.isNoSubstitutionTemplateLiteral(expression)) {
      const key = `${where(expression)}\0${expression.text}`;
      texts.set(key, { text: expression.text, where: where(expression) });
      return;
    }
    if (ts.isConditionalExpression(expression)) {
      resolve(expression.whenTrue);
      resolve(expression.whenFalse);
      return;
    }
    if (ts.isBinaryExpression(expression) && isEitherOperator(expression.operatorToken.kind)) {
      resolve(expression.left);
      resolve(expression.right);
      return;
    }
    // A value typed as one of a few literals (a tuple element of an `as const` table) is one of them; a value
    // typed null or undefined never reaches the translation function as a text.
    if (literalTexts(checker.getTypeAtLocation(expression), expression)) return;
    if (isNothing(checker.getTypeAtLocation(expression))) return;
    if (ts.isIdentifier(expression) || ts.isPropertyAccessExpression(expression)) {
      const name = ts.isIdentifier(expression) ? expression : expression.name;
      const symbol = ts.isShorthandPropertyAssignment(expression.parent)
        ? checker.getShorthandAssignmentValueSymbol(expression.parent)
        : symbolOf(name);
      if (symbol) resolveSymbol(symbol, expression);
      else markBlind(expression);
      return;
    }
    if (ts.isElementAccessExpression(expression)) {
      if (ts.isStringLiteralLike(expression.argumentExpression)) {
        const symbol = symbolOf(expression);
        if (symbol) resolveSymbol(symbol, expression);
        else markBlind(expression);
      } else resolveEveryValue(expression.expression);
      return;
    }
    if (ts.isCallExpression(expression)) {
      // A translation handed to the translation function again.
      if (isTranslation(expression)) return markBlind(expression);
      const body = declarationOf(expression.expression)?.body;
      if (!body) markBlind(expression);
      else if (!ts.isBlock(body)) resolve(body as ts.Expression);
      else forEachReturn(body, resolve);
      return;
    }
    if (!literalTexts(checker.getTypeAtLocation(expression), expression)) markBlind(expression);
  };

  const literalTexts = (type: ts.Type, at: ts.Node): boolean => {
    const parts = type.isUnion() ? type.types : [type];
    if (!parts.every((part) => part.isStringLiteral() || isNothing(part))) return false;
    if (parts.every(isNothing)) return false;
    for (const part of parts.filter((part) => part.isStringLiteral())) {
      const text = part.value;
      texts.set(`${where(at)}\0${text}`, { text, where: where(at) });
    }
    return true;
  };

  // Every value of a table reached with a computed key.
  const resolveEveryValue = (table: ts.Expression): void => {
    const expression = skipWrappers(table);
    const symbol = ts.isIdentifier(expression) ? symbolOf(expression) : undefined;
    const declaration = symbol?.valueDeclaration;
    const value =
      declaration && ts.isVariableDeclaration(declaration) && declaration.initializer
        ? skipWrappers(declaration.initializer)
        : expression;
    if (ts.isArrayLiteralExpression(value)) value.elements.forEach((element) => resolve(element));
    else if (ts.isObjectLiteralExpression(value)) {
      for (const property of value.properties) {
        if (ts.isPropertyAssignment(property)) resolve(property.initializer);
        else if (ts.isShorthandPropertyAssignment(property)) resolve(property.name);
        else markBlind(property);
      }
    } else markBlind(table);
  };

  const resolveSymbol = (symbol: ts.Symbol, at: ts.Expression): void => {
    const declarations = symbol.declarations ?? [];
    if (declarations.length === 0) {
      if (!literalTexts(checker.getTypeAtLocation(at), at)) markBlind(at);
      return;
    }
    for (const declaration of declarations) {
      if (seen.has(declaration)) continue;
      seen.add(declaration);
      if (ts.isVariableDeclaration(declaration) && declaration.initializer) resolve(declaration.initializer);
      else if (ts.isPropertyAssignment(declaration)) resolve(declaration.initializer);
      else if (ts.isShorthandPropertyAssignment(declaration)) resolve(declaration.name);
      else if (ts.isParameter(declaration) && ts.isIdentifier(declaration.name)) {
        const fn = declaration.parent;
        const index = fn.parameters.indexOf(declaration);
        const callers = callsTo(fn);
        if (callers.length === 0 && !declaration.initializer) markBlind(at);
        for (const call of callers) {
          const argument = call.arguments[index];
          if (argument) resolve(argument);
        }
        if (declaration.initializer) resolve(declaration.initializer);
      } else if (ts.isBindingElement(declaration) && ts.isObjectBindingPattern(declaration.parent)) {
        const key = declaration.propertyName ?? declaration.name;
        const name = ts.isIdentifier(key) || ts.isStringLiteral(key) ? key.text : "";
        const member = checker.getTypeAtLocation(declaration.parent).getProperty(name);
        if (member) resolveSymbol(member, at);
        else markBlind(at);
        if (declaration.initializer) resolve(declaration.initializer);
      } else if (ts.isPropertySignature(declaration) || ts.isPropertyDeclaration(declaration)) {
        // A member of a type: whatever the code fills it with, anywhere.
        // A member that some code fills with a translation holds shown text there, its key checked at that call.
        for (const value of filledBy.get(declaration) ?? []) if (!isTranslation(skipWrappers(value))) resolve(value);
        const owner = ownerType(declaration);
        for (const { name, value, literal } of loose) {
          if (isTranslation(skipWrappers(value))) continue;
          const sameName = ts.isIdentifier(declaration.name) && declaration.name.text === name;
          if (sameName && owner && checker.isTypeAssignableTo(checker.getTypeAtLocation(literal), owner)) {
            resolve(value);
          }
        }
        if (ts.isPropertyDeclaration(declaration) && declaration.initializer) resolve(declaration.initializer);
      } else markBlind(at);
    }
  };

  const ownerType = (member: ts.PropertySignature | ts.PropertyDeclaration): ts.Type | undefined => {
    const owner = member.parent;
    if (ts.isTypeLiteralNode(owner)) return checker.getTypeAtLocation(owner);
    const symbol = owner.name ? checker.getSymbolAtLocation(owner.name) : undefined;
    return symbol ? checker.getDeclaredTypeOfSymbol(symbol) : undefined;
  };

  for (const call of calls) {
    const symbol = symbolOf(call.expression);
    if (!symbol || !translators.has(symbol)) continue;
    const first = call.arguments[0];
    if (first) resolve(first);
    else markBlind(call);
  }

  return { texts: [...texts.values()], blind: [...blind] };
}

function isNothing(type: ts.Type): boolean {
  return (type.flags & (ts.TypeFlags.Null | ts.TypeFlags.Undefined | ts.TypeFlags.Void)) !== 0;
}

function skipWrappers(node: ts.Expression): ts.Expression {
  let expression = node;
  while (
    ts.isParenthesizedExpression(expression) ||
    ts.isAsExpression(expression) ||
    ts.isSatisfiesExpression(expression) ||
    ts.isNonNullExpression(expression) ||
    ts.isTypeAssertionExpression(expression)
  ) {
    expression = expression.expression;
  }
  return expression;
}

function skipWrappersUp(node: ts.Expression): ts.Expression {
  let expression = node;
  while (
    ts.isParenthesizedExpression(expression.parent) ||
    ts.isAsExpression(expression.parent) ||
    ts.isSatisfiesExpression(expression.parent) ||
    ts.isNonNullExpression(expression.parent)
  ) {
    expression = expression.parent;
  }
  return expression;
}

/** An identifier that stands for its value (not a declaration's name, an import or an export). */
function isValueUse(id: ts.Identifier): boolean {
  const parent = id.parent;
  if (ts.isImportSpecifier(parent) || ts.isExportSpecifier(parent) || ts.isImportClause(parent)) return false;
  if (ts.isFunctionDeclaration(parent) && parent.name === id) return false;
  if (ts.isPropertyAccessExpression(parent) && parent.name === id) return false;
  if (ts.isVariableDeclaration(parent) && parent.name === id) return false;
  if (ts.isParameter(parent) && parent.name === id) return false;
  return !ts.isTypeReferenceNode(parent) && !ts.isTypeQueryNode(parent);
}

/** The parameter that receives `argument` when it is passed to a function the code declares. */
function parameterTaking(
  argument: ts.Expression,
  declarationOf: (callee: ts.Expression) => Declared | undefined,
): ts.BindingName | undefined {
  const call = argument.parent;
  if (!ts.isCallExpression(call) && !ts.isNewExpression(call)) return undefined;
  const index = call.arguments?.indexOf(argument) ?? -1;
  const fn = index >= 0 ? declarationOf(call.expression) : undefined;
  return fn?.parameters[index]?.name;
}

function isEitherOperator(kind: ts.SyntaxKind): boolean {
  return (
    kind === ts.SyntaxKind.QuestionQuestionToken ||
    kind === ts.SyntaxKind.BarBarToken ||
    kind === ts.SyntaxKind.AmpersandAmpersandToken ||
    kind === ts.SyntaxKind.CommaToken
  );
}

/** The returned expressions of a function body, not those of functions nested in it. */
function forEachReturn(body: ts.Block, each: (value: ts.Expression) => void): void {
  const visit = (node: ts.Node): void => {
    if (ts.isReturnStatement(node) && node.expression) each(node.expression);
    if (!ts.isFunctionLike(node)) ts.forEachChild(node, visit);
  };
  ts.forEachChild(body, visit);
}
